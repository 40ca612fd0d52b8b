// The type names of the control table ("SKINCONTROLS") and the classes they create.
//
// Names() is the fixed order in which the writer looks for an object's type name: every class
// comes before the classes it derives from, so the first name whose class the object is an
// instance of is its own. The pack's classes are registered here; the control library
// registers its own (a name without a registered class is not read and never written).
#pragma once

#include <functional>
#include <string>
#include <vector>

class TspDataSkinControl;

namespace SkinControlTypes {
using Factory = std::function<TspDataSkinControl*(const std::string& name)>;
using InstanceTest = std::function<bool(const TspDataSkinControl*)>;

// The 62 names, in writer order.
const std::vector<std::string>& Names();
// Position of a name in Names() (exact case), or -1.
int IndexOf(const std::string& typeName);

// Gives a name of Names() its class; false for a name not in the table.
bool Register(const std::string& typeName, Factory create, InstanceTest isInstance);
template <class T>
bool Register(const std::string& typeName)
{
    return Register(
        typeName, [](const std::string& name) -> TspDataSkinControl* { return new T(name); },
        [](const TspDataSkinControl* object) { return dynamic_cast<const T*>(object) != nullptr; });
}
// Takes a name's class away again (a program whose table lacks some types).
void Unregister(const std::string& typeName);
bool IsRegistered(const std::string& typeName);

// A new object of the type's class, or null when the type is not in the table or has no class.
TspDataSkinControl* Create(const std::string& typeName, const std::string& name);
// The first name in writer order whose class the object is an instance of; "" for none.
std::string TypeNameOf(const TspDataSkinControl* object);
}  // namespace SkinControlTypes
