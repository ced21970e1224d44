// Data: the engine's dynamic value tree, with its readers for a small XML subset and for a
// lenient JSON dialect. Scene documents, UI definitions and layouts, effect documents, model
// descriptions and web-service replies all become trees of Data nodes.
//
// A node holds a text value with its numeric readings, named children and numbered repeats
// of itself. Repeated elements: the first element of a name under a parent is the child of
// that name, the second becomes item 1 of that child, the third item 2, and so on. A JSON
// array is held the same way: element 0 is copied into the array's own node, element 1
// becomes item 1, element 2 item 2.
//
// XML subset (`parseXml`): the first tag (a declaration or the root element) is not stored;
// the elements after it become children. The whole tag text is the element's name
// (attributes are not separated, a trailing '/' stays part of it); an element holds either
// text (or one CDATA section) closed by "</name>" right after it, or further elements.
// Comments "<!-- -->" are skipped where a tag is expected. Entities are not decoded. A tag
// made only of a number, or a missing '<', ends the current level.
//
// Lenient JSON (`readJsonValue`): one block comment is skipped before a value; strings keep
// their escapes as written and end at a quote not directly preceded by a backslash; a string
// goes through `setText` (so "12" becomes numeric and "TRUE" boolean); numbers are the run
// of digits, '.' and '-' (no exponent) and set only the numbers (noValue stays true); t/T and
// f/F read as true and false; null is an empty node and reading goes on after it; anything
// else is an empty node that ends the enclosing array or object.
//
// Both readers are bounded by their text, never read outside it, and cap nesting at
// `maxNestingDepth` levels: a deeper level reads as empty. Malformed input gives whatever
// nodes were read up to the point where a level ended; nothing is reported.
//
// Children and items live in vectors (see DataChildren and DataItems), so a node holds its
// direct children in one block and a tree is torn down block by block. References to a child
// or an item stay valid until a child or an item is added to the same node.
#pragma once

#include "engine/resources/DataChildren.h"
#include "engine/resources/DataItems.h"

#include <cstdint>
#include <string>
#include <string_view>

class Data {
public:
    // Deepest nesting either reader descends to.
    static constexpr int maxNestingDepth = 256;

    Data() = default;
    // Deep copy: items, children, text, the three numbers as they are and noValue.
    Data(const Data& other) = default;
    Data(Data&& other) noexcept = default;
    // Copies text, intValue and number, then floatValue = number converted to float; replaces
    // children and items by copies; copies noValue.
    Data& operator=(const Data& other);
    Data& operator=(Data&& other) noexcept;
    ~Data() = default;

    // Sets the text; a number (digits, at most one '.', '-' only in front) also sets the three
    // numbers; "true"/"false" in any case become "true"/"false" with 1/0. Clears noValue.
    void setText(std::string_view value);
    // The three numbers and the decimal text of the value; clears noValue.
    void setInt(std::int32_t value);

    // The named child, created empty when missing.
    Data& child(std::string_view name);
    Data* findChild(std::string_view name);
    const Data* findChild(std::string_view name) const;
    // The named child's text, or null when there is no such child.
    const std::string* findChildText(std::string_view name) const;
    bool hasChild(std::string_view name) const;
    // Index 0: this node; otherwise the numbered item, created empty when missing.
    Data& item(std::int32_t index);
    // Index 0: this node; otherwise the numbered item or null.
    const Data* findItem(std::int32_t index) const;
    // 0 for a node with no value, no children and no items; else the number of items + 1.
    std::int32_t itemCount() const;

    // Fills this node from `other`: the value when this node has none, or when `overwrite`
    // is set and `other` has one; then children and items recursively.
    void merge(const Data& other, bool overwrite);

    // Reads an XML document into this node.
    void parseXml(std::string_view document);
    // A node read with `parseXml` from the whole bundle file; empty when unreadable.
    static Data loadXmlFile(std::string_view name);

    // The node of the JSON value at `position`, which advances past it.
    static Data readJsonValue(std::string_view document, std::size_t& position);
    static Data fromJson(std::string_view document);
    // This node becomes (by assignment) the value of the document.
    void parseJson(std::string_view document);

    // The numbered repeats 1, 2, 3 ... of this node, in ascending order.
    DataItems<Data> items;
    // Children by name, iterated in byte-wise order of the names.
    DataChildren<Data> children;
    std::string text;
    double number = 0.0;
    std::int32_t intValue = 0;
    float floatValue = 0.0f;
    // True while no text value has been set.
    bool noValue = true;
};
