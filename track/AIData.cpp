/*
 * Hands out random rival names from a list that the first draw fills and later draws reuse.
 */
#include "track/AIData.h"

#include "data/NameConfig.h"
#include "platform/core/Random.h"

AIData& AIData::Inst() {
    static AIData inst;
    return inst;
}

std::string AIData::GetRandomName() {
    if (nameList.empty())
        for (const NameConfig& row : NameConfig::Dic()) nameList.push_back(row.key);
    return nameList[static_cast<size_t>(vx::Random::Range(0, static_cast<int>(nameList.size())))];
}
