/*
 * Maps type names to the factory and class test of a skin object, so that objects can be created
 * from a name and a name found for an object. Names() fixes the positions, and Entries() holds one
 * slot per position, empty until a class is registered. The pack's classes fill their slots at the
 * first call of Entries(); later registrations replace a slot. The slots are read and written
 * under Lock(), while the constant name list needs no lock.
 */
#include "platform/skin/SkinControlTypes.h"

#include "platform/skin/SkinDataControls.h"

#include <mutex>

namespace SkinControlTypes {
namespace {
// One slot of the table; both functions are empty while the name has no class.
struct Entry {
    Factory create;
    InstanceTest isInstance;
};

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Fills the slots directly, since Register would take the lock that is already held when Entries()
// is first called. Each name must be in Names(): IndexOf gives -1 otherwise, and the result is
// used as an index unchecked.
std::vector<Entry>& RegisterPackClasses(std::vector<Entry>& entries)
{
    auto add = [&]<class T>(const char* name) {
        entries[IndexOf(name)] = Entry{[](const std::string& n) -> TspDataSkinControl* { return new T(n); },
                                       [](const TspDataSkinControl* o) { return dynamic_cast<const T*>(o) != nullptr; }};
    };
    add.operator()<TspDataSkinSlider>("slider");
    add.operator()<TspDataSkinBevel>("bevel");
    add.operator()<TspDataSkinPanelControl>("panel");
    add.operator()<TspDataSkinExPanelControl>("expanel");
    add.operator()<TspDataSkinMenuButtonControl>("menubutton");
    add.operator()<TspDataSkinButtonControl>("button");
    add.operator()<TspDataSkinCheckRadioControl>("checkradio");
    add.operator()<TspDataSkinGaugeControl>("gauge");
    add.operator()<TspDataSkinSplitterControl>("splitter");
    add.operator()<TspDataSkinTrackBarControl>("trackbar");
    add.operator()<TspDataSkinLabelControl>("label");
    add.operator()<TspDataSkinStdLabelControl>("stdlabel");
    add.operator()<TspDataSkinBitLabelControl>("bitlabel");
    add.operator()<TspDataSkinFrameRegulator>("frameregulator");
    add.operator()<TspDataSkinFrameGauge>("framegauge");
    add.operator()<TspDataSkinAnimateControl>("animate");
    add.operator()<TspDataSkinUpDownControl>("updown");
    add.operator()<TspDataSkinSwitchControl>("switch");
    add.operator()<TspDataSkinGridControl>("grid");
    add.operator()<TspDataSkinTabControl>("tab");
    add.operator()<TspDataSkinMainMenuBar>("mainmenubar");
    add.operator()<TspDataSkinControlBar>("controlbar");
    add.operator()<TspDataSkinMemoControl>("memo");
    add.operator()<TspDataSkinEditControl>("edit");
    add.operator()<TspDataSkinCheckListBox>("checklistbox");
    add.operator()<TspDataSkinListBox>("listbox");
    add.operator()<TspDataSkinComboBox>("combobox");
    add.operator()<TspDataSkinScrollBarControl>("scrollbar");
    add.operator()<TspDataSkinSpinEditControl>("spinedit");
    add.operator()<TspDataSkinScrollBoxControl>("scrollbox");
    add.operator()<TspDataSkinTreeView>("treeview");
    add.operator()<TspDataSkinListView>("listview");
    add.operator()<TspDataSkinRichEdit>("richedit");
    return entries;
}

std::vector<Entry>& Entries()
{
    static std::vector<Entry> entries(Names().size());
    // This reference exists to run the registration once, after entries is built. A class taken
    // away by Unregister therefore stays away.
    static std::vector<Entry>& registered = RegisterPackClasses(entries);
    return registered;
}
}  // namespace

const std::vector<std::string>& Names()
{
    // A position here is also the slot number in Entries(), which is sized from this list, so a
    // new name needs no second table to be kept in step.
    static const std::vector<std::string> names = {
        "timeline", "envelope", "maskspin", "traffgraphic", "storyboard", "videodevice", "relationTV",
        "diskinfoview", "thumbnailbrowser", "multytrim", "edittrackbar", "diskinfo", "scaleslider3",
        "scaleslider", "audioselection", "groupline", "formshadow", "line", "selection", "slider", "bevel",
        "panel", "expanel", "menubutton", "button", "checkradio", "gauge", "splitter", "trackbar", "label",
        "stdlabel", "bitlabel", "frameregulator", "framegauge", "animate", "updown", "switch", "grid", "tab",
        "mainmenubar", "controlbar", "memo", "edit", "checklistbox", "listbox", "combobox", "scrollbar",
        "spinedit", "scrollbox", "exttreeview", "treeview", "listview", "richedit", "boundlessslider",
        "qelslider", "panellistview", "simplediagram", "yoxtabcontrol", "yoxtreeview", "treecombobox",
        "audiotransformdisplay", "juvskindata"};
    return names;
}

int IndexOf(const std::string& typeName)
{
    const auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == typeName) return static_cast<int>(i);
    return -1;
}

bool Register(const std::string& typeName, Factory create, InstanceTest isInstance)
{
    const int index = IndexOf(typeName);
    // Both functions are required: with a factory alone, objects could be created but TypeNameOf
    // would find no name for them.
    if (index < 0 || !create || !isInstance) return false;
    std::lock_guard guard(Lock());
    Entries()[index] = Entry{std::move(create), std::move(isInstance)};
    return true;
}

void Unregister(const std::string& typeName)
{
    const int index = IndexOf(typeName);
    if (index < 0) return;
    std::lock_guard guard(Lock());
    Entries()[index] = Entry{};
}

bool IsRegistered(const std::string& typeName)
{
    const int index = IndexOf(typeName);
    std::lock_guard guard(Lock());
    // The index is tested first, so a name outside the table does not reach the vector.
    return index >= 0 && Entries()[index].create != nullptr;
}

TspDataSkinControl* Create(const std::string& typeName, const std::string& name)
{
    const int index = IndexOf(typeName);
    if (index < 0) return nullptr;
    // The factory is copied under the lock and called after its release, so it may itself use this
    // registry; the mutex is not recursive.
    Factory create;
    {
        std::lock_guard guard(Lock());
        create = Entries()[index].create;
    }
    return create ? create(name) : nullptr;
}

std::string TypeNameOf(const TspDataSkinControl* object)
{
    if (!object) return {};
    std::lock_guard guard(Lock());
    const auto& entries = Entries();
    // Class tests run while the lock is held, so they must not call back into the registry. Empty
    // slots are skipped, as calling an empty std::function throws.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].isInstance && entries[i].isInstance(object)) return Names()[i];
    return {};
}
}  // namespace SkinControlTypes
