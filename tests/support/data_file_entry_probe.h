#pragma once
// Reads what the "Data File Entry" form keeps to itself: the page shown, the records on it, the
// records and the field sizes it holds before OK writes them.
#include "dialogs/edit/tables/data_file_entry.h"

class TDataFileEntryProbe {
public:
    static int Page(const TDataFileEntry& d) { return d.page_; }
    static int RowsOnPage(const TDataFileEntry& d) { return d.rows_; }
    static int RecordCount(const TDataFileEntry& d) { return int(d.records_.size()); }
    static const TDataFileSizes& Sizes(const TDataFileEntry& d) { return d.sizes_; }
};
