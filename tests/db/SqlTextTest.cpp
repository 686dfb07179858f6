/*
 * Checks how SqlText turns named parameters into numbered ones and finds the table a select reads
 * from. Each test walks a list of statements, builds one SqlText from each and compares what it
 * reports with the expected text. The failing statement is streamed into the message, since the
 * loops would otherwise not show which one broke.
 */
#include <db/SqlText.h>

#include <gtest/gtest.h>

using toolkit::db::SqlText;

namespace {

struct ScanCase {
    const char *sql;
    const char *rewritten;
    QStringList names;
};

// A repeated name keeps its first number, and case does not count: :PEMITENT reuses the $1 of
// :pEmitent, whose spelling is the one listed. In the E'' string the backslash escapes the quote,
// so the literal runs on past :x; in the plain string it is an ordinary character and the literal
// ends right there.
const ScanCase scanCases[] = {
    {"select :a, :b, :a", "select $1, $2, $1", {"a", "b"}},
    {"select :pEmitent, :PEMITENT", "select $1, $1", {"pEmitent"}},
    {"where x = :p_1\n  and y = :q2;", "where x = $1\n  and y = $2;", {"p_1", "q2"}},
    {"select ':a', \":b\", :c", "select ':a', \":b\", $1", {"c"}},
    {"select 'it''s :x', :y", "select 'it''s :x', $1", {"y"}},
    {"select E'\\' :x', :y", "select E'\\' :x', $1", {"y"}},
    {"select '\\', :y", "select '\\', $1", {"y"}},
    {"select \"a\"\":b\", :c", "select \"a\"\":b\", $1", {"c"}},
    {"select 1 -- :x\n, :y", "select 1 -- :x\n, $1", {"y"}},
    {"select 1 -- :x", "select 1 -- :x", {}},
    {"select /* :x /* :z */ :w */ :y", "select /* :x /* :z */ :w */ $1", {"y"}},
    {"select x::text, :y::int", "select x::text, $1::int", {"y"}},
    {"select $$ :x $$, :y", "select $$ :x $$, $1", {"y"}},
    {"select $tag$ :x $$ $ :z $tag$, :y", "select $tag$ :x $$ $ :z $tag$, $1", {"y"}},
    {"select a[1:2], :y", "select a[1:2], $1", {"y"}},
    {"select 'unterminated :x", "select 'unterminated :x", {}},
    {"select :ș", "select $1", {"ș"}},
};

} // namespace

TEST(SqlText, RewritesNamedParametersAndLeavesQuotedTextAlone) {
    for (const ScanCase &scan : scanCases) {
        const SqlText text(QString::fromUtf8(scan.sql));
        EXPECT_EQ(text.rewritten(), QString::fromUtf8(scan.rewritten)) << scan.sql;
        EXPECT_EQ(text.names(), scan.names) << scan.sql;
    }
}

// Numbering starts at 4 and the second :me reuses $4 instead of taking $5.
TEST(SqlText, NumbersFromTheGivenFirstNumber) {
    const SqlText text(QStringLiteral("owner = :me or :me is null"), 4);
    EXPECT_EQ(text.rewritten(), QStringLiteral("owner = $4 or $4 is null"));
}

// A join, a comma list or a subselect gives an empty name, while a "from" inside a string literal
// is not taken for the clause.
TEST(SqlText, FindsTheTableOfASimpleSelect) {
    const struct {
        const char *sql;
        const char *table;
    } cases[] = {
        {"select * \nfrom data_list\n;", "data_list"},
        {"select grid_name,\nstyle_name\nfrom grid_style \nwhere grid_name = :pGrid \norder by "
         "style_name\n;",
         "grid_style"},
        {"SELECT a FROM public.t", "public.t"},
        {"select * from a join b on true", ""},
        {"select * from a, b", ""},
        {"select (select 1 from x) from y", ""},
        {"select 'from x' as a from y where b = 1", "y"},
        {"select 1", ""},
    };
    for (const auto &scan : cases)
        EXPECT_EQ(SqlText(QString::fromUtf8(scan.sql)).singleTable(), QString::fromUtf8(scan.table))
            << scan.sql;
}
