// DataCollectionListSource: lets a dynamic list show the items of a data collection.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/DynamicListSource.h"

#include <cstdint>
#include <vector>

class DataCollection;

// Holds the collection weakly: once it dies the source has no items, a size of 0 and takes
// no listeners. The caller keeps the source as long as the list shows the collection.
class DataCollectionListSource : public DynamicListSource {
public:
    explicit DataCollectionListSource(DataCollection* shown);
    ~DataCollectionListSource() override;
    DataCollectionListSource(const DataCollectionListSource&) = delete;
    DataCollectionListSource& operator=(const DataCollectionListSource&) = delete;

    std::vector<Object*> getItems() const override;
    std::int32_t getSize() const override;
    void addPropertiesListener(const Functor& listener) override;
    bool hasPropertiesListener(const ReferenceObject* target) const override;
    void addSizeListener(const Functor& listener) override;
    void removeListenersOf(const ReferenceObject* target) override;

    DataCollection* getDataCollection() const { return collection.get(); }

private:
    WeakPointer<DataCollection> collection;
};
