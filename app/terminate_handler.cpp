// The run-time's default terminate handler prints the exception's demangled
// type name, which links the whole C++ demangler (about a fifth of the exe).
// A GUI program has no console to print to, so ending at once loses nothing.
#include <cstdlib>

namespace __gnu_cxx
{
void __verbose_terminate_handler()
{
    std::abort();
}
} // namespace __gnu_cxx
