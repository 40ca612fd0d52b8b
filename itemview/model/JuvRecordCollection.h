// A collection of plain records held in one contiguous store, for lists of a million rows: no
// object per row. GetItem makes a light item for a position on demand (JuvItemHandles), which
// follows its record through later edits; an item view reads the record with RecordOf. Every
// edit notifies as the item lists do, one descriptor per record, so selections and views stay
// in step; inside an update bracket the views relayout once, at its end.
#pragma once

#include "itemview/model/JuvCollection.h"
#include "itemview/model/JuvGapBuffer.h"
#include "itemview/model/JuvItemHandles.h"

#include <utility>

template <class Record>
class JuvRecordCollection : public JuvCollection {
public:
    explicit JuvRecordCollection(TComponent* owner) : JuvCollection(owner), handles_(this) {}
    ~JuvRecordCollection() override
    {
        // Items are let go while the collection is whole, before the base tells its listeners.
        handles_.Clear();
    }

    int IndexOf(JuvItem* item) const override { return handles_.PositionOf(item); }
    // Null out of range.
    JuvItem* GetItem(int index) const override { return InRange(index) ? handles_.Get(index) : nullptr; }
    int GetCount() const override { return records_.Count(); }

    // No range check: 0 <= index < GetCount().
    const Record& GetRecord(int index) const { return records_[index]; }
    // The record an item of this collection stands for; null for any other item.
    const Record* RecordOf(JuvItem* item) const
    {
        const int index = IndexOf(item);
        return index >= 0 ? &records_[index] : nullptr;
    }
    // Replaces a record; the views repaint it. Nothing out of range.
    void SetRecord(int index, Record record)
    {
        if (!InRange(index))
            return;
        records_[index] = std::move(record);
        JuvCollectionEventDesc desc(index, index);
        CollectionChange(&desc);
    }

    // Appends; returns the new position.
    int Add(Record record)
    {
        const int index = records_.Count();
        Insert(index, std::move(record));
        return index;
    }
    // Appends a run of records inside one update bracket.
    template <class Iterator>
    void Append(Iterator first, Iterator last)
    {
        BeginUpdate();
        for (; first != last; ++first)
            Add(*first);
        EndUpdate();
    }
    // False unless 0 <= index <= count.
    bool Insert(int index, Record record)
    {
        if (index < 0 || index > records_.Count())
            return false;
        records_.Insert(index, std::move(record));
        handles_.Inserted(index);
        JuvCollectionEventDesc desc(-1, index);
        CollectionChange(&desc);
        return true;
    }
    // The item standing for the record, if one was made, is freed.
    void Delete(int index)
    {
        if (!InRange(index))
            return;
        handles_.Removed(index);
        records_.Remove(index);
        JuvCollectionEventDesc desc(index, -1);
        CollectionChange(&desc);
    }
    void Move(int from, int to)
    {
        if (!InRange(from) || !InRange(to) || from == to)
            return;
        records_.Move(from, to);
        handles_.Moved(from, to);
        JuvCollectionEventDesc desc(from, to);
        CollectionChange(&desc);
    }
    bool CanMoveItems() const override { return true; }
    bool MoveItem(int from, int to) override
    {
        if (!InRange(from) || !InRange(to))
            return false;
        Move(from, to);
        return true;
    }
    // Deletes every record, last first, inside one update bracket.
    void Clear()
    {
        BeginUpdate();
        while (records_.Count() > 0)
            Delete(records_.Count() - 1);
        EndUpdate();
    }
    void Reserve(int count) { records_.Reserve(count); }
    // How many items are made at the moment (for measuring).
    int GetMadeItemsCount() const { return handles_.Count(); }

private:
    bool InRange(int index) const { return index >= 0 && index < records_.Count(); }

    JuvGapBuffer<Record> records_;
    mutable JuvItemHandles handles_;
};
