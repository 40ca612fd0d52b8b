/*
 * Runs TRegistry against hives that live in the process. An object holds a root, an access mode
 * and a current key; opening a key moves the current one, and values are read and written there. A
 * path starts at the current key, or at the root when it begins with a backslash or no key is
 * open. The last test makes a whole hive read-only and must undo it, because other tests share the
 * hives.
 */
#include "platform/vcl/Registry.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The hives outlive a test (and each repeat of it): a test that counts on a missing key or on
// the order of values starts from a fresh one.
void RemoveKey(const std::string& path)
{
    // A new object has no key open, so the path counts from the root. The result is ignored: a key
    // that is already missing is just as good.
    TRegistry reg;
    reg.DeleteKey(path);
}

}  // namespace

TEST(TRegistry, OpensNestedKeysRelativeAndAbsolute) {
    RemoveKey("Software\\Test\\Open");
    TRegistry reg;
    EXPECT_EQ(reg.RootKey(), HKEY_CURRENT_USER);
    EXPECT_EQ(reg.Access(), KEY_ALL_ACCESS);
    // Without the create flag a missing key gives false, and no current key is left behind.
    EXPECT_FALSE(reg.OpenKey("Software\\Test\\Open", false));
    EXPECT_EQ(reg.CurrentKey(), nullptr);
    ASSERT_TRUE(reg.OpenKey("Software\\Test\\Open", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Test\\Open");
    ASSERT_TRUE(reg.OpenKey("Child", true));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Test\\Open\\Child");
    // The leading backslash leaves the current key and starts at the root; it does not appear in
    // CurrentPath.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test", false));
    EXPECT_EQ(reg.CurrentPath(), "Software\\Test");
    EXPECT_TRUE(reg.KeyExists("Open\\Child"));
    EXPECT_TRUE(reg.HasSubKeys());
    // Before this, "Open\\Child" was looked up below Software\\Test; with the key closed, the full
    // path is needed again.
    reg.CloseKey();
    EXPECT_TRUE(reg.KeyExists("Software\\Test\\Open"));
    EXPECT_FALSE(reg.KeyExists("Software\\Test\\Nope"));
}

TEST(TRegistry, TypedValuesAndTheirStorage) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test\\Typed", true));
    reg.WriteString("s", "héllo");
    reg.WriteInteger("i", -7);
    reg.WriteBool("b", true);
    // A float is stored as the 8 raw bytes of a double, so even 0.1 comes back exactly equal.
    reg.WriteFloat("f", 0.1);
    EXPECT_EQ(reg.ReadString("s"), "héllo");
    EXPECT_EQ(reg.ReadInteger("i"), -7);
    EXPECT_TRUE(reg.ReadBool("b"));
    EXPECT_EQ(reg.ReadInteger("b"), 1);
    EXPECT_EQ(reg.ReadFloat("f"), 0.1);
    // A missing string reads as empty, while a missing integer raises, as the next test shows.
    EXPECT_EQ(reg.ReadString("missing"), "");

    DWORD type = 0, size = 0;
    // The null data pointer asks for type and size only.
    ASSERT_EQ(RegQueryValueExA(reg.CurrentKey(), "f", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(size, 8u);
    ASSERT_EQ(RegQueryValueExA(reg.CurrentKey(), "b", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_DWORD);
}

TEST(TRegistry, WrongTypesAndMissingValuesRaise) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test\\Errors", true));
    reg.WriteString("s", "abc");
    reg.WriteInteger("i", 3);
    const BYTE shortBinary[4] = {1, 2, 3, 4};
    // Written through the plain API, since WriteFloat stores 8 bytes: the type is right for a
    // float but 4 bytes are too few.
    RegSetValueExA(reg.CurrentKey(), "short", 0, REG_BINARY, shortBinary, 4);
    try {
        reg.ReadInteger("s");
        // Reached only when the read did not raise.
        FAIL();
    } catch (const ERegistryException& e) {
        EXPECT_EQ(e.Message(), "Invalid data type for 's'");
    }
    EXPECT_THROW(reg.ReadString("i"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("short"), ERegistryException);
    EXPECT_THROW(reg.ReadFloat("i"), ERegistryException);
    EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
    reg.CloseKey();
    EXPECT_THROW(reg.WriteInteger("x", 1), ERegistryException);
}

TEST(TRegistry, NamesAndDeletes) {
    RemoveKey("Software\\Test\\Names");
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("Software\\Test\\Names", true));
    // A name of 600 characters catches a listing that uses a small fixed buffer.
    const std::string longName(600, 'n');
    reg.WriteInteger("one", 1);
    reg.WriteInteger(longName, 2);
    // Both missing levels are created by one call.
    ASSERT_TRUE(reg.OpenKey("Sub\\Deeper", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Names\\Other", true));
    ASSERT_TRUE(reg.OpenKey("\\Software\\Test\\Names", false));

    // The old entries must be gone afterwards: the lists are replaced and not added to.
    TStringList values{"stale"}, keys{"stale"};
    reg.GetValueNames(values);
    reg.GetKeyNames(keys);
    EXPECT_EQ(values, (TStringList{"one", longName}));
    // "Sub" was created first but "Other" is listed first, so keys come sorted, while the values
    // above keep the order of writing.
    EXPECT_EQ(keys, (TStringList{"Other", "Sub"}));

    EXPECT_TRUE(reg.DeleteValue("one"));
    EXPECT_FALSE(reg.DeleteValue("one"));
    EXPECT_TRUE(reg.DeleteKey("Sub"));  // with its subkey
    EXPECT_FALSE(reg.KeyExists("Sub"));
    EXPECT_FALSE(reg.DeleteKey("Sub"));
    EXPECT_FALSE(reg.DeleteKey(""));
    reg.CloseKey();
    // With no key open the list is emptied; unlike KeyExists, the listing does not fall back to
    // the root.
    reg.GetKeyNames(keys);
    EXPECT_TRUE(keys.Empty());
}

TEST(TRegistry, ReadOnlyAccessAndRootsWithoutRights) {
    {
        TRegistry writer;
        writer.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(writer.OpenKey("Software\\Test\\Machine", true));
        writer.WriteInteger("v", 5);
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The read-only access stays set on the object, so full access has to be asked for again
    // further down.
    ASSERT_TRUE(reg.OpenKeyReadOnly("Software\\Test\\Machine"));
    EXPECT_EQ(reg.Access(), KEY_READ);
    EXPECT_EQ(reg.ReadInteger("v"), 5);
    EXPECT_THROW(reg.WriteInteger("v", 6), ERegistryException);

    // The hive now refuses write access to the whole process. The ASSERTs, which would leave the
    // test early, all stand before this line, so a failed check below still reaches the restoring
    // call.
    win::SetHiveReadOnly(HKEY_LOCAL_MACHINE, true);
    reg.CloseKey();
    reg.SetAccess(KEY_ALL_ACCESS);
    // Full access fails even on an existing key, before anything is written.
    EXPECT_FALSE(reg.OpenKey("Software\\Test\\Machine", false));
    EXPECT_FALSE(reg.OpenKey("Software\\Test\\New", true));
    reg.SetAccess(KEY_READ);
    EXPECT_TRUE(reg.OpenKey("Software\\Test\\Machine", true));  // exists: opens for reading
    reg.CloseKey();
    EXPECT_TRUE(reg.OpenKeyReadOnly("Software\\Test\\Machine"));
    win::SetHiveReadOnly(HKEY_LOCAL_MACHINE, false);
}
