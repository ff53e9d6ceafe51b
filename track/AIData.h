#pragma once
#include <memory>
#include <string>
#include <vector>

/// Rival names: every key of the name table, drawn at random for each rival.
class AIData {
public:
    /// The shared instance, created on first use.
    static AIData& Inst();
    /// A name drawn uniformly from the name table (two rivals may share one).
    std::string GetRandomName();
    /// Every name, in table order; empty until the first draw.
    std::vector<std::string> nameList;
};
