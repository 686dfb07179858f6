#include "GridTestData.h"

#include <grid/engine/CollationRanks.h>

#include <QCollator>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>

using namespace toolkit;
using namespace toolkit::grid;

namespace {

StringDictionary dictionaryOf(const std::vector<std::string> &texts) {
    StringDictionary dictionary;
    for (const std::string &text : texts)
        dictionary.intern(text);
    return dictionary;
}

// The codes in the order of their ranks.
std::vector<std::string> inRankOrder(const StringDictionary &dictionary,
                                     const std::vector<std::uint32_t> &rank) {
    std::vector<std::string> texts(dictionary.size());
    for (std::uint32_t code = 0; code < dictionary.size(); ++code)
        texts.at(rank.at(code)) = std::string(dictionary.at(code));
    return texts;
}

} // namespace

TEST(CollationRanks, FollowTheLocaleAndTellEqualTextsApartByTheirBytes) {
    const StringDictionary dictionary = dictionaryOf(
        {"zebra", "șa", "sz", "ărie", "azur", "arc", "Arc", "", "bar", "ARC", "ţ", "ț"});
    const std::vector<std::uint32_t> rank = collationRanks(dictionary, gridtest::romanian());
    // ă after every a-word, ș after every s-word; every rank taken once, even by texts that
    // differ only in case or in the form of their cedilla.
    const std::vector<std::string> expectedFront{"",     "arc", "Arc", "ARC", "azur",
                                                 "ărie", "bar", "sz",  "șa"};
    const std::vector<std::string> ordered = inRankOrder(dictionary, rank);
    EXPECT_EQ(std::vector<std::string>(ordered.begin(), ordered.begin() + 9), expectedFront);
    EXPECT_EQ(ordered.back(), "zebra");
    // Unique ranks: a permutation of the codes.
    std::vector<std::uint32_t> sorted = rank;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::uint32_t> all(rank.size());
    std::iota(all.begin(), all.end(), 0u);
    EXPECT_EQ(sorted, all);
}

TEST(CollationRanks, ALargeDictionaryRanksOnThreadsAsOneSortWould) {
    // More values than one thread ranks alone: the slices and their merges must give the
    // order of one sort by collation, then bytes.
    std::vector<std::string> texts;
    texts.reserve(70000);
    const char *stems[] = {"ă", "a", "A", "ș", "s", "S", "î", "i", "Furnizor ", "furnizor "};
    for (int i = 0; i < 70000; ++i)
        texts.push_back(std::string(stems[(i * 7) % 10]) + std::to_string((i * 7919) % 100003));
    const StringDictionary dictionary = dictionaryOf(texts);
    const QLocale locale = gridtest::romanian();
    const std::vector<std::uint32_t> rank = collationRanks(dictionary, locale);

    QCollator collator(locale);
    std::vector<std::uint32_t> byRank(dictionary.size());
    std::iota(byRank.begin(), byRank.end(), 0u);
    auto qtext = [&](std::uint32_t code) {
        const std::string_view text = dictionary.at(code);
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    };
    std::vector<QCollatorSortKey> keys;
    for (std::uint32_t code = 0; code < dictionary.size(); ++code)
        keys.push_back(collator.sortKey(qtext(code)));
    std::sort(byRank.begin(), byRank.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int order = keys[a].compare(keys[b]);
        return order != 0 ? order < 0 : dictionary.at(a) < dictionary.at(b);
    });
    std::vector<std::uint32_t> expected(dictionary.size());
    for (std::uint32_t position = 0; position < byRank.size(); ++position)
        expected[byRank[position]] = position;
    EXPECT_EQ(rank, expected);
}
