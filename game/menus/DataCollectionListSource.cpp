/*
 * Answers a dynamic list's questions about items, size and listeners by passing each one to the
 * data collection it was given, looking the collection up afresh on every call so that nothing
 * about it is cached here.
 */
#include "game/menus/DataCollectionListSource.h"

#include "game/data/DataCollection.h"

DataCollectionListSource::DataCollectionListSource(DataCollection* shown)
    : collection(shown)
{
}

DataCollectionListSource::~DataCollectionListSource() = default;

std::vector<Object*> DataCollectionListSource::getItems() const
{
    const DataCollection* shown = collection.get();
    return shown != nullptr ? shown->getItemsVector() : std::vector<Object*>();
}

std::int32_t DataCollectionListSource::getSize() const
{
    // The number comes from the same property that addSizeListener watches, so a listener told of
    // a change can ask here for the new size.
    const DataCollection* shown = collection.get();
    return shown != nullptr ? shown->getIntProperty(sizeProperty) : 0;
}

void DataCollectionListSource::addPropertiesListener(const Functor& listener)
{
    if (DataCollection* shown = collection.get(); shown != nullptr)
        shown->addPropertiesListener(listener);
}

bool DataCollectionListSource::hasPropertiesListener(const ReferenceObject* target) const
{
    const DataCollection* shown = collection.get();
    // Without a collection the answer is false, as no listener can be registered through this
    // source.
    return shown != nullptr && shown->hasPropertiesListener(target);
}

void DataCollectionListSource::addSizeListener(const Functor& listener)
{
    if (DataCollection* shown = collection.get(); shown != nullptr)
        shown->addPropertyListener(sizeProperty, listener);
}

void DataCollectionListSource::removeListenersOf(const ReferenceObject* target)
{
    // A null target would remove every listener, the list's and everyone else's.
    if (DataCollection* shown = collection.get(); shown != nullptr && target != nullptr)
        shown->removeAllPropertyListeners(target);
}
