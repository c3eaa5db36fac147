#pragma once
// dbtool's maintenance of whole files: `compact` (a new file holding only the live records) and
// `repair` (every index chain rewritten in key order from the live records). Both work on the
// file through the storage engine and refuse a file whose damage they cannot undo.

#include <ostream>

#include "tools/dbtool/command_line.h"

namespace dbtool {

// compact FILE OUT [--password P]: writes OUT anew with FILE's definitions, cipher, cipher
// mode, compression and processing settings and FILE's live records in record-number order
// (numbered again from 0; auto-increment values and each table's last auto-increment value
// kept), then prints both sizes. Never writes FILE; refuses an OUT that exists and a FILE the
// check finds damaged (ECannotOpen). OUT appears only when complete.
int CompactCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress);

// repair FILE [--password P]: when the check finds only index chains out of key order, looping,
// cut short or missing live records, copies FILE to FILE.bak, then rewrites the chain nodes of
// every index from the live records in the engine's key order (records of equal keys by
// record number) and the chain heads; record images, record numbers and the record tab stay
// as they are. Prints the check afterwards. Refuses (ECannotOpen, nothing written) damage
// beyond the chains, naming the findings, and an existing FILE.bak.
int RepairCommand(const TArgs& args, std::ostream& out, std::ostream& err, bool show_progress);

}  // namespace dbtool
