#pragma once
// Registers the table dialogs of this folder (the data file entry and the XYFS coordinate
// dialogs) under the names their elements ask for. Run by RegisterEditDialogs.
void RegisterTableEditDialogs();
