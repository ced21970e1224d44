// WebForm: percent-encoding of web addresses and of form fields.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace webform {

// Escapes every byte that may not appear in an address as %XX (upper-case hex); letters,
// digits, "-._~", the reserved characters ":/?#[]@!$&'()*+,;=" and "%" followed by two hex
// digits stay as they are.
std::string escapeAddress(std::string_view address);
// Escapes every byte but letters, digits and "-._~" (a form name or value).
std::string escapeComponent(std::string_view text);
// "name=value&name=value" in name order, names and values escaped.
std::string encodeForm(const std::map<std::string, std::string>& fields);

} // namespace webform
