#include "data/NameConfig.h"

#include <iterator>

namespace {
// Written by tools/make_name_table.py; regenerate rather than edit by hand.
constexpr const char* Names[] = {
#include "data/NameConfigNames.inc"
};
}  // namespace

void NameConfig::AddRows(Rows& rows) {
    rows.Reserve(std::size(Names));
    for (const char* name : Names) {
        NameConfig r;
        r.key = name;
        rows.Add(std::move(r));
    }
}
