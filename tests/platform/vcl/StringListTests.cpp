/*
 * Exercises the string list as a plain list, as text split into lines, as name=value pairs and as
 * a sorted set of strings. Whole lists are compared, so order and count are checked together.
 */
#include "platform/vcl/StringList.h"

#include <gtest/gtest.h>

TEST(StringList, AddInsertDeleteAndBounds) {
    TStringList list;
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("c"), 1);
    list.Insert(0, "a");
    // Index 3 equals the count and appends. Further down the list has 3 items again, so 4 is out
    // of bounds.
    list.Insert(3, "d");
    EXPECT_EQ(list, (TStringList{"a", "b", "c", "d"}));
    list.Delete(1);
    // Deleting index 1 leaves a, c, d; swapping the ends gives d, c, a.
    list.Exchange(0, 2);
    EXPECT_EQ(list, (TStringList{"d", "c", "a"}));

    EXPECT_THROW(list.Get(3), EStringListError);
    EXPECT_THROW(list.Get(-1), EStringListError);
    EXPECT_THROW(list.Insert(4, "x"), EStringListError);
    try {
        list.Delete(7);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (7)");
        EXPECT_STREQ(e.what(), "List index out of bounds (7)");
    }
}

TEST(StringList, IndexOfFoldsAsciiCaseUnlessCaseSensitive) {
    TStringList list{"Alpha", "beta"};
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("beta"), 1);
}

TEST(StringList, TextSplitsLinesAndDropsCarriageReturns) {
    TStringList list;
    // The empty line in the middle is kept, but the final line break does not open a fifth item.
    list.SetText("one\r\ntwo\n\nthree\n");
    EXPECT_EQ(list, (TStringList{"one", "two", "", "three"}));
    EXPECT_EQ(list.Text(), "one\ntwo\n\nthree\n");
    list.SetText("");
    EXPECT_TRUE(list.Empty());
}

TEST(StringList, NameValuePairs) {
    TStringList list{"Key=1", "other=a=b", "plain"};
    EXPECT_EQ(list.Values("KEY"), "1");
    // Only the first equals sign separates name and value.
    EXPECT_EQ(list.Values("other"), "a=b");
    EXPECT_EQ(list.Values("plain"), "");
    EXPECT_EQ(list.Names(1), "other");
    list.SetValue("key", "2");
    list.SetValue("new", "x");
    // An empty value removes the pair. The first call replaced the whole "Key=1", name included,
    // and the unknown name was appended.
    list.SetValue("other", "");
    EXPECT_EQ(list, (TStringList{"key=2", "plain", "new=x"}));
}

TEST(StringList, SortAndAssign) {
    TStringList list{"b", "C", "a"};
    // Sorting ignores case; by byte value "C" would come first.
    list.Sort();
    EXPECT_EQ(list, (TStringList{"a", "b", "C"}));
    TStringList copy;
    copy.Assign(list);
    // Adding a list to itself must take only the 3 items it had at the start.
    copy.AddStrings(copy);
    EXPECT_EQ(copy.Count(), 6);
}
