#pragma once

/// Checked contracts. VX_ASSERT(cond) states what a caller must keep to ("main thread only", "never from
/// the object's own callback", "finite vectors"). The sanitizer and Debug builds (VX_CHECKED) check it: a
/// broken one is written to stderr with file and line and stops the program. Everywhere else (Release) it
/// compiles to nothing and the condition is not evaluated. Where the code has a soft fallback for a
/// broken contract, the VX_ASSERT comes first and the fallback follows, so Release keeps going as before.
#if defined(VX_CHECKED)
#define VX_ASSERT(cond) ((cond) ? (void)0 : ::vx::ContractBroken(#cond, __FILE__, __LINE__))
#else
#define VX_ASSERT(cond) ((void)sizeof((cond) ? 1 : 0))
#endif

namespace vx {

/// Whether VX_ASSERT checks in this build.
#if defined(VX_CHECKED)
inline constexpr bool kContractsChecked = true;
#else
inline constexpr bool kContractsChecked = false;
#endif

/// Reports the broken contract `what` at `file`:`line`; stops the program unless a ContractTrap lives.
/// Safe on any thread.
void ContractBroken(const char* what, const char* file, int line);

/// True on the thread that started the program (static initialisation and main run there).
bool OnMainThread();

/// While one lives, broken contracts are counted (and still reported) instead of stopping the program:
/// tests of the soft fallback that follows a VX_ASSERT. One at a time.
class ContractTrap {
public:
    ContractTrap();
    ~ContractTrap();
    ContractTrap(const ContractTrap&) = delete;
    ContractTrap& operator=(const ContractTrap&) = delete;
    /// Contracts broken since this trap was set, on any thread.
    int Count() const;
};

}  // namespace vx
