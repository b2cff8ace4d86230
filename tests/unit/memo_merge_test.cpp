// Merging two machines' versions of the memos against the version both last shared: the changes
// of both stay, both machines compute the same memos in the same order, and a machine that
// receives the other's merge finds nothing left to merge.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/store/data_file.h"
#include "core/store/memo_merge.h"

namespace tacklet {
namespace {

const MemoRecord kA{10, 10, 100, 40, "1a"};
const MemoRecord kB{200, 10, 100, 40, "2b"};
const MemoRecord kC{400, 10, 100, 40, "3c"};
const MemoRecord kD{600, 10, 100, 40, "4d"};
const MemoRecord kAMoved{50, 60, 100, 40, "1a"};
const MemoRecord kAMovedElsewhere{70, 300, 100, 40, "1a"};
const MemoRecord kAEdited{10, 10, 100, 40, "1a edited"};
const MemoRecord kAEditedOtherwise{10, 10, 100, 40, "1a, as the other machine has it"};

using Memos = std::vector<MemoRecord>;

TEST(MemoMerge, EachSidesChangesStay) {
    struct Case {
        const char* name;
        Memos base, ours, theirs;
        Memos merged;  // in the order written
        int changedOnBoth = 0;
        int keptOverRemoval = 0;
    } cases[] = {
        {"nothing changed", {kA, kB}, {kB, kA}, {kA, kB}, {kA, kB}},
        {"a memo each", {kA}, {kB, kA}, {kA, kC}, {kB, kC, kA}},
        {"their move beside our new memo",
         {kA, kB},
         {kD, kA, kB},
         {kAMoved, kB},
         {kAMoved, kD, kB}},
        {"one memo moved, another edited",
         {kA, kB},
         {kAMoved, kB},
         {kA, {200, 10, 100, 40, "2x"}},
         {kAMoved, {200, 10, 100, 40, "2x"}}},
        {"removed here, kept there", {kA, kB, kC}, {kA, kC}, {kA, kB, kC}, {kA, kC}},
        {"removed on both sides", {kA, kB}, {kA}, {kA}, {kA}},
        {"the same change on both sides", {kA}, {kAEdited}, {kAEdited}, {kAEdited}},
        {"one memo edited each its own way: both versions",
         {kA, kB},
         {kAEdited, kB},
         {kB, kAEditedOtherwise},
         {kAEdited, kAEditedOtherwise, kB},
         1},
        {"one memo moved each its own way: the place that sorts last",
         {kA, kB},
         {kAMoved, kB},
         {kB, kAMovedElsewhere},
         {kAMovedElsewhere, kB}},
        {"moved here, edited there: both versions",
         {kA},
         {kAMoved},
         {kAEdited},
         {kAEdited, kAMoved},
         1},
        {"edited here, removed there: the edit stays",
         {kA, kB},
         {kAEdited, kB},
         {kB},
         {kAEdited, kB},
         0,
         1},
        {"removed here, moved there: the move stays",
         {kA, kB},
         {kB},
         {kAMoved, kB},
         {kAMoved, kB},
         0,
         1},
        {"a memo made twice alike on one side", {kA}, {kA, kB, kB}, {kA}, {kB, kB, kA}},
        {"twins, one removed on each side: one removed", {kA, kA}, {kA}, {kA}, {kA}},
        {"twins, one removed here, a third made there", {kA, kA}, {kA}, {kA, kA, kA}, {kA, kA, kA}},
        {"everything removed there", {kA, kB}, {kA, kB}, {}, {}},
        {"everything removed there, our new memo stays", {kA, kB}, {kC, kA, kB}, {}, {kC}},
        {"nothing shared yet", {}, {kA, kB}, {kB, kC}, {kA, kB, kC}},
        // A new memo of one side's that the other first had where a window manager put it
        // before it moved it on.
        {"one new memo in two places", {kB}, {kB, kAMoved}, {kA, kB}, {kAMoved, kB}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MemoMerge merge = mergeMemos(c.base, c.ours, c.theirs);
        EXPECT_EQ(merge.records, c.merged);
        EXPECT_EQ(merge.changedOnBoth, c.changedOnBoth);
        EXPECT_EQ(merge.keptOverRemoval, c.keptOverRemoval);
        // The other machine, merging our version with its own, computes the same.
        EXPECT_EQ(mergeMemos(c.base, c.theirs, c.ours), merge);
    }
}

// Every version over a few records that meet in every way (two places of one text, two texts in
// one place, one on its own), each record up to twice: for every shared version and every two
// versions made from it, the merge is the same from either side, keeps what either side made,
// and a side that receives the other's merge has nothing left to merge.
TEST(MemoMerge, BothSidesConvergeOnTheSameMemosWhateverTheyDid) {
    const std::array<MemoRecord, 4> pool{kA, kAMoved, kAEdited, kB};
    std::vector<Memos> versions;
    for (int code = 0; code < 81; ++code) {
        Memos v;
        for (int i = 0, rest = code; i < 4; ++i, rest /= 3) {
            for (int n = 0; n < rest % 3; ++n) {
                v.push_back(pool[static_cast<std::size_t>(i)]);
            }
        }
        versions.push_back(v);
    }
    auto count = [](const Memos& v, const MemoRecord& r) {
        return std::count(v.begin(), v.end(), r);
    };
    int failures = 0;
    for (const Memos& base : versions) {
        for (const Memos& ours : versions) {
            for (const Memos& theirs : versions) {
                const MemoMerge merge = mergeMemos(base, ours, theirs);
                const Memos& m = merge.records;
                bool ok = mergeMemos(base, theirs, ours) == merge;
                // The other side, its screen still its version, takes ours as it is.
                ok = ok && sameMemos(mergeMemos(base, theirs, m).records, m);
                ok = ok && sameMemos(mergeMemos(base, ours, m).records, m);
                if (ours == base) {
                    ok = ok && sameMemos(m, theirs);
                }
                for (const MemoRecord& r : pool) {
                    // What a side made more of stays, but for the place that lost where both
                    // sides put one memo of a text each in a place of its own: the memo stays.
                    const auto made = std::max(count(ours, r), count(theirs, r));
                    const bool placeLost =
                        count(m, r) == 0 && std::any_of(m.begin(), m.end(), [&](const auto& k) {
                            return k.text == r.text;
                        });
                    if (made > count(base, r) && count(m, r) < made && !placeLost) {
                        ok = false;
                    }
                }
                if (!ok && ++failures <= 5) {
                    ADD_FAILURE() << "base " << base.size() << " ours " << ours.size() << " theirs "
                                  << theirs.size() << ": " << formatDataFile(base) << "|"
                                  << formatDataFile(ours) << "|" << formatDataFile(theirs);
                }
            }
        }
    }
    EXPECT_EQ(failures, 0);
}

TEST(MemoMerge, TheBaseIsTheVersionTheOtherSideBuiltOn) {
    const Memos taken{kA, kB};       // the last version taken from the other side
    const Memos wrote{kA, kB, kC};   // ours since: kC added
    const Memos wroteAgain{kB, kC};  // then kA removed
    const std::vector<Memos> candidates{taken, wrote, wroteAgain};
    struct Case {
        const char* name;
        Memos theirs;
        std::size_t base;
    } cases[] = {
        {"their change to the version taken", {kA, kB, kD}, 0},
        {"their change to our first version", {kA, kB, kC, kD}, 1},
        {"their change to our last version", {kB, kC, kD}, 2},
        {"our first version over again", {kA, kB, kC}, 1},
        {"the version taken over again: they removed what we added", {kA, kB}, 1},
        {"as near to the version taken as to our last: the older", {kB}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(chooseBase(candidates, c.theirs), c.base) << c.name;
    }
    // With nothing written since, the version taken is the base whatever comes.
    EXPECT_EQ(chooseBase(std::vector<Memos>{taken}, taken), 0u);
    EXPECT_EQ(memosApart(Memos{kA, kA, kB}, Memos{kA, kC}), 3u);
    // A memo moved or edited is one memo apart.
    EXPECT_EQ(memosApart(Memos{kA, kB}, Memos{kAMoved, kB}), 1u);
    EXPECT_EQ(memosApart(Memos{kA, kB}, Memos{kAEdited, kB}), 1u);
    EXPECT_EQ(memosApart(Memos{kA, kB}, Memos{kAEdited, kAMoved, kB}), 2u);
    // Their edit of a memo we removed since: built on the version taken, not on ours, and so
    // the merge can tell that an edit outlived a removal.
    EXPECT_EQ(chooseBase(std::vector<Memos>{{kA, kB}, {kB}}, Memos{kAEdited, kB}), 0u);
}

}  // namespace
}  // namespace tacklet
