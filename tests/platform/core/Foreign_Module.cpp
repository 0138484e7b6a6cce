// A module of another build: it exports the entry points of the mail and sound modules, but its
// objects are of other types (built with FOREIGN_VERSION, it also names a contract version).
// Whatever of it gets called ends the process, as a call through another build's objects would.
#include <cstdlib>

namespace {

class Other_Build_Object
{
public:
    virtual void *First() { std::abort(); }
    virtual void *Second() { std::abort(); }
    virtual void *Third() { std::abort(); }
    virtual void *Fourth() { std::abort(); }

protected:
    ~Other_Build_Object() = default; // lives as long as the process
};

Other_Build_Object *const object = new Other_Build_Object;

} // namespace

extern "C" __attribute__((visibility("default"))) void *Zanto_Mail_Engine() { return object; }
extern "C" __attribute__((visibility("default"))) void *Zanto_Sound_Engine() { return object; }

#ifdef FOREIGN_VERSION
extern "C" __attribute__((visibility("default"))) const unsigned Zanto_Mail_Engine_Version = FOREIGN_VERSION;
extern "C" __attribute__((visibility("default"))) const unsigned Zanto_Sound_Engine_Version = FOREIGN_VERSION;
#endif
