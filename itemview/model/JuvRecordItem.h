// The item of a record collection: a light object made on demand that stands for the record at
// a position. It follows its record when other records are inserted, removed or moved.
#pragma once

#include "itemview/model/JuvItem.h"

class JuvRecordItem : public JuvItem {
public:
    // The position of its record; -1 once the record is gone.
    int Position() const { return position_; }

private:
    friend class JuvItemHandles;
    int position_ = -1;
    long long age_ = 0;  // when it was made, for retiring the oldest first
};
