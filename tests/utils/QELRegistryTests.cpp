/*
 * Checks a settings accessor, bound to one root and key path, against a registry whose contents
 * can outlast a run. The cases work under separate keys below Software\QELHOME: absent data must
 * give the caller's default, writes must build the path, and deletes act relative to the bound
 * key. The last case locks the machine hive against writing and has to unlock it again before it
 * ends.
 */
#include "utils/QELRegistry.h"

#include <gtest/gtest.h>

namespace {
// Looks through a TRegistry of its own, so the answer does not depend on the QELRegistry object
// being tested.
bool keyExists(HKEY root, const std::string& path) {
    TRegistry reg;
    reg.SetRootKey(root);
    return reg.KeyExists(path);
}
}  // namespace

TEST(QELRegistry, MissingKeysAndValuesGiveDefaultsAndCreateNothing) {
    TRegistry().DeleteKey("Software\\QELHOME\\Missing");  // made by the last read of an earlier run
    QELRegistry settings(HKEY_CURRENT_USER, "Software\\QELHOME\\Missing\\Deep");
    EXPECT_EQ(settings.ReadInteger("X", 42), 42);
    EXPECT_EQ(settings.ReadString("S", "dflt"), "dflt");
    EXPECT_TRUE(settings.ReadBool("B", true));
    EXPECT_EQ(settings.ReadFloat("F", 2.5), 2.5);
    EXPECT_FALSE(settings.ValueExists("X"));
    EXPECT_FALSE(settings.KeyExists("Any"));
    EXPECT_FALSE(settings.DeleteValue("X"));
    EXPECT_FALSE(settings.DeleteKey("Any"));
    // Has to run before ReadSubKeys below, which does create the key and would make this check
    // fail.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\QELHOME\\Missing"));

    TStringList names{"left", "over"};
    settings.ReadNames(&names);
    EXPECT_TRUE(names.Empty());
    settings.ReadNames(nullptr);
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\QELHOME\\Missing"));

    TStringList subKeys{"left"};
    settings.ReadSubKeys(&subKeys);  // the one read that creates its key
    EXPECT_TRUE(subKeys.Empty());
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, "Software\\QELHOME\\Missing\\Deep"));
}

TEST(QELRegistry, WritesCreateThePathAndReadBackTyped) {
    QELRegistry settings(HKEY_CURRENT_USER, "Software\\QELHOME\\Vellumport\\A\\B\\C");
    settings.WriteString("Name", "Report");
    settings.WriteInteger("Count", -3);
    settings.WriteBool("Flag", true);
    settings.WriteFloat("Ratio", 0.1);

    // A second accessor reads the values back, so they must have reached the registry and not just
    // the first object.
    QELRegistry other(HKEY_CURRENT_USER, "Software\\QELHOME\\Vellumport\\A\\B\\C");
    EXPECT_EQ(other.ReadString("Name", ""), "Report");
    EXPECT_EQ(other.ReadInteger("Count", 0), -3);
    EXPECT_TRUE(other.ReadBool("Flag", false));
    // A bool is stored as an integer: true reads back as 1.
    EXPECT_EQ(other.ReadInteger("Flag", 0), 1);
    EXPECT_EQ(other.ReadFloat("Ratio", 0), 0.1);
    EXPECT_TRUE(other.ValueExists("Name"));

    TStringList names;
    other.ReadNames(&names);
    EXPECT_EQ(names, (TStringList{"Name", "Count", "Flag", "Ratio"}));
}

TEST(QELRegistry, ATypeMismatchRaisesAndLeavesTheAccessorUsable) {
    QELRegistry settings(HKEY_CURRENT_USER, "Software\\QELHOME\\Mismatch");
    settings.WriteString("v", "abc");
    EXPECT_THROW(settings.ReadInteger("v", 0), ERegistryException);
    EXPECT_THROW(settings.ReadFloat("v", 0), ERegistryException);
    settings.WriteInteger("v", 7);  // still opens with full access
    // The integer replaced the string under the same name, type included, so now ReadString is the
    // call that raises.
    EXPECT_EQ(settings.ReadInteger("v", 0), 7);
    EXPECT_THROW(settings.ReadString("v", ""), ERegistryException);
    settings.WriteBool("w", false);
    EXPECT_FALSE(settings.ReadBool("w", true));
}

TEST(QELRegistry, DeletesAreRelativeToTheBoundKey) {
    QELRegistry parent(HKEY_CURRENT_USER, "Software\\QELHOME\\Deletes");
    QELRegistry child(HKEY_CURRENT_USER, "Software\\QELHOME\\Deletes\\Child\\Grandchild");
    child.WriteInteger("x", 1);
    parent.WriteInteger("y", 2);

    TStringList subKeys;
    parent.ReadSubKeys(&subKeys);
    // Just the direct subkey is listed; Grandchild is reachable by path but does not appear.
    EXPECT_EQ(subKeys, (TStringList{"Child"}));
    EXPECT_TRUE(parent.KeyExists("Child\\Grandchild"));

    EXPECT_TRUE(parent.DeleteValue("y"));
    EXPECT_FALSE(parent.DeleteValue("y"));
    EXPECT_TRUE(parent.DeleteKey("Child"));
    EXPECT_FALSE(parent.KeyExists("Child"));
    // The child accessor outlives its key, which went with its parent Child; reading then gives
    // the default -1 instead of raising.
    EXPECT_EQ(child.ReadInteger("x", -1), -1);
}

TEST(QELRegistry, WritesUnderARootWithoutRightsAreSkipped) {
    QELRegistry machine(HKEY_LOCAL_MACHINE, "Software\\QELHOME\\Vellumport");
    // Written while the hive still accepts it, so that the later read can tell a skipped write (3)
    // from one that got through (5).
    machine.WriteInteger("CurLang", 3);
    win::SetHiveReadOnly(HKEY_LOCAL_MACHINE, true);  // what a normal user meets
    EXPECT_NO_THROW(machine.WriteInteger("CurLang", 5));
    EXPECT_NO_THROW(machine.WriteString("Path", "/opt"));
    EXPECT_EQ(machine.ReadInteger("CurLang", 0), 3);
    EXPECT_FALSE(machine.DeleteValue("CurLang"));

    TStringList existing;
    QELRegistry(HKEY_LOCAL_MACHINE, "Software\\QELHOME").ReadSubKeys(&existing);
    EXPECT_EQ(existing, (TStringList{"Vellumport"}));

    QELRegistry fresh(HKEY_LOCAL_MACHINE, "Software\\QELHOME\\Fresh");
    TStringList subKeys{"left"};
    fresh.ReadSubKeys(&subKeys);
    EXPECT_TRUE(subKeys.Empty());
    // The checks above are EXPECT, not ASSERT, so a failed one still reaches this line and the
    // hive does not stay locked for later tests.
    win::SetHiveReadOnly(HKEY_LOCAL_MACHINE, false);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\QELHOME\\Fresh"));
}
