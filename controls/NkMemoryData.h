#pragma once
#include "core/db/NkMemTable.h"

// The program's in-memory table, which the general component recognises by class.
class TNkMemoryData : public TNkMemTable
{
    Q_OBJECT
public:
    using TNkMemTable::TNkMemTable;
};
