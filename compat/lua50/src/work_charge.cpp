#include "work_charge.h"

#include "vm.h"

namespace wrn::lua50 {

void settleCharge(lua_State* L, size_t units) {
    while (chargesWork(L) && units >= static_cast<size_t>(L->hookcount)) {
        units -= static_cast<size_t>(L->hookcount);
        countHook(L); // resets the countdown; the hook may raise and end the work here
    }
    if (chargesWork(L)) {
        L->hookcount -= static_cast<int>(units);
    }
}

} // namespace wrn::lua50
