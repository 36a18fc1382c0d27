// faults.cpp -- fault injection by operation name
#include "faults.h"

#include <string>
#include <vector>

namespace w32 {
namespace {

struct Fault {
    std::string operation;
    int32_t result;
    int remaining;
};

std::vector<Fault>& Armed()
{
    static std::vector<Fault> faults;
    return faults;
}

} // namespace

void ArmFault(const char* operation, int32_t result, int count)
{
    if (count <= 0) return;
    Armed().push_back({operation, result, count});
}

void ClearFaults() { Armed().clear(); }

bool FaultDue(const char* operation, int32_t* result)
{
    auto& faults = Armed();
    for (size_t i = 0; i < faults.size(); ++i) {
        if (faults[i].operation != operation) continue;
        *result = faults[i].result;
        if (--faults[i].remaining == 0) faults.erase(faults.begin() + (long)i);
        return true;
    }
    return false;
}

} // namespace w32
