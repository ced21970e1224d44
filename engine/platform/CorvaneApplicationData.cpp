/*
 * Binds three online-save time stamps as named integer properties of one process-wide object, with
 * -1 as the unset value.
 */
#include "engine/platform/CorvaneApplicationData.h"

namespace {

constexpr std::int32_t unset = -1;

} // namespace

CorvaneApplicationData::CorvaneApplicationData()
{
    className = "CorvaneApplicationData";
    bindIntProperty("lastFirebaseLoginTime", &lastFirebaseLoginTime, unset, true);
    bindIntProperty("lastFirebaseUploadTime", &lastFirebaseUploadTime, unset, true);
    bindIntProperty("lastSavedOnFirebase", &lastSavedOnFirebase, unset, true);
}

CorvaneApplicationData& CorvaneApplicationData::instance()
{
    static CorvaneApplicationData data;
    return data;
}

void CorvaneApplicationData::resetForTests()
{
    CorvaneApplicationData& data = instance();
    // The names must match those bound in the constructor, since the reset goes by property name
    // and not by field.
    data.setIntProperty("lastFirebaseLoginTime", unset);
    data.setIntProperty("lastFirebaseUploadTime", unset);
    data.setIntProperty("lastSavedOnFirebase", unset);
}
