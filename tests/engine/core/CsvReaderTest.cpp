/*
 * Checks the CSV reader row by row through CsvReader, and as a whole text through ParseCSVText
 * with a row handler. A reader is opened on memory with a fixed column count, then NextRow moves
 * to the next row that is neither blank nor a comment, and the accessors look at that row until
 * the following call. ReadAll wraps this loop for the tests that compare whole tables. The rest
 * covers line numbering, length limits, argument checks, console echo and malformed input.
 */
#include "engine/core/CsvReader.h"

#include "engine/core/Log.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Reads every row of text with the given column count.
Rows ReadAll(const std::string& text, int columns, std::vector<int>* lines = nullptr)
{
    CsvReader reader;
    EXPECT_TRUE(reader.OpenMemory(text.data(), text.size(), columns));
    Rows rows;
    while (reader.NextRow()) {
        // A row has exactly as many cells as columns were asked for, so short lines show up with
        // empty strings at their end.
        rows.emplace_back();
        for (int i = 0; i < columns; ++i)
            rows.back().push_back(reader.GetCell(i));
        // The line number is that of the row just read, so it has to be taken before NextRow moves
        // on.
        if (lines)
            lines->push_back(reader.GetLineNumber());
    }
    return rows;
}

TEST(CsvReader, CellRules)
{
    struct Case {
        const char* text;
        int columns;
        Rows expected;
    };
    // The second member is the column count passed to OpenMemory; an expected {} means that
    // NextRow finds no row at all.
    const Case cases[] = {
        {"a,b,c\n", 3, {{"a", "b", "c"}}},
        // A quoted comma and a doubled quote make one cell.
        {"\"x, \"\"y\"\"\",z\n", 2, {{"x, \"y\"", "z"}}},
        // Leading blanks go, trailing blanks stay, in and out of quotes.
        {"  \t a , \" b \" ,c  \n", 3, {{"a ", "b ", "c  "}}},
        // After the closing quote everything up to the comma is dropped.
        {"\"ab\"cd,e\n", 2, {{"ab", "e"}}},
        // A lone quote inside an unquoted cell is kept; a doubled one counts once.
        {"5\" gun,say \"\"hi\"\"\n", 2, {{"5\" gun", "say \"hi\""}}},
        // Missing cells are empty, surplus cells ignored.
        {"a\nb,c,d,e\n", 3, {{"a", "", ""}, {"b", "c", "d"}}},
        {"a,,\n", 3, {{"a", "", ""}}},
        // An unterminated quote runs to the end of the line.
        {"\"open, still\nnext\n", 2, {{"open, still", ""}, {"next", ""}}},
        // Last line without a line end.
        {"a,b", 2, {{"a", "b"}}},
        {"", 2, {}},
        {"\n\n   \n# only a comment", 2, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadAll(c.text, c.columns), c.expected) << c.text;
}

TEST(CsvReader, LineEndsAndSkippedLinesCountInLineNumbers)
{
    std::vector<int> lf, crlf, cr;
    Rows expected = {{"a", "1"}, {"b", "2"}, {"c", "3"}};
    // Comments and blank lines yield no row but are counted: the six lines hold rows at 1, 4 and
    // 6. A CR LF pair counts as one line end, and a lone CR as one too, so all three spellings
    // give the same numbers.
    EXPECT_EQ(ReadAll("a,1\n# note\n\n  b,2\n   # indented note\nc,3\n", 2, &lf), expected);
    EXPECT_EQ(ReadAll("a,1\r\n# note\r\n\r\n  b,2\r\n   # indented note\r\nc,3\r\n", 2, &crlf), expected);
    EXPECT_EQ(ReadAll("a,1\r# note\r\r  b,2\r   # indented note\rc,3", 2, &cr), expected);
    EXPECT_EQ(lf, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(crlf, lf);
    EXPECT_EQ(cr, lf);
}

TEST(CsvReader, LongCellsAreCutAt2046Characters)
{
    std::string longCell(3000, 'x');
    std::string quoted = "\"" + std::string(2500, 'q') + "\"";
    // The surplus characters are dropped, not carried into the next cell: after 3000 x cut to 2046
    // the second cell is still "after". The quoted cell obeys the same limit, counted without its
    // quotes.
    Rows rows = ReadAll(longCell + ",after\n" + quoted + ",tail\n", 2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0], std::string(2046, 'x'));
    EXPECT_EQ(rows[0][1], "after");
    EXPECT_EQ(rows[1][0], std::string(2046, 'q'));
    EXPECT_EQ(rows[1][1], "tail");
}

TEST(CsvReader, AccessorsCheckTheirArguments)
{
    CsvReader reader;
    // A row needs at least one column. The refused reader gives no rows and can still be opened
    // again below.
    EXPECT_FALSE(reader.OpenMemory("a", 1, 0));
    EXPECT_FALSE(reader.NextRow());

    const std::string text = "first,row\nsecond,row,with,more\n";
    ASSERT_TRUE(reader.OpenMemory(text.data(), text.size(), 2));
    ASSERT_TRUE(reader.NextRow());
    // Two calls, so that the accessors are tried on the second row and not on the first.
    ASSERT_TRUE(reader.NextRow());
    char cell[kCsvCellSize];
    EXPECT_TRUE(reader.GetColumn(1, cell));
    EXPECT_STREQ(cell, "row");
    // Columns count from 0, so with two columns 1 is the last valid index.
    EXPECT_FALSE(reader.GetColumn(2, cell));
    EXPECT_FALSE(reader.GetColumn(-1, cell));

    // Ten bytes hold nine characters and the terminating zero: "second,ro".
    char raw[10];
    reader.GetRawLine(raw, sizeof(raw));
    EXPECT_STREQ(raw, "second,ro");
    char big[64];
    reader.GetRawLine(big, sizeof(big));
    // The raw line still has the surplus cells "with" and "more", which the two columns leave out.
    EXPECT_STREQ(big, "second,row,with,more");

    // At the end the cells are cleared.
    EXPECT_FALSE(reader.NextRow());
    EXPECT_STREQ(reader.GetCell(0), "");
}

TEST(CsvReader, VerboseReadingEchoesRows)
{
    unsigned saved = GetConsoleVerbosity();
    qvtest::CaptureFd out(1);
    // At this verbosity the reader prints the rows it reads.
    SetConsoleVerbosity(4);
    std::string text = "#skip\n" + std::string(150, 'v') + "\n";
    ReadAll(text, 1);
    SetConsoleVerbosity(saved);
    EXPECT_NE(out.Text().find("   2: " + std::string(99, 'v') + "\n"), std::string::npos);
}

// Notes the line number and the first and last cell of the rows it is given. The cells are copied
// into strings, so the records do not depend on the reader's buffers after ParseRow returns.
class RecordingHandler : public CsvRowHandler {
public:
    // Line numbers start at 1, so the default of -1 refuses no row.
    explicit RecordingHandler(int columns, int refuseAt = -1) : m_Columns(columns), m_RefuseAt(refuseAt) {}
    int GetColumnCount() override { return m_Columns; }
    bool ParseRow(char** cells, const char* path, int lineNumber) override
    {
        m_Lines.push_back(lineNumber);
        m_First.push_back(cells[0]);
        m_Last.push_back(cells[m_Columns - 1]);
        // Returning false ends the parse; the refused row has been recorded by then.
        return lineNumber != m_RefuseAt;
    }
    int m_Columns;
    int m_RefuseAt;
    std::vector<int> m_Lines;
    std::vector<std::string> m_First;
    std::vector<std::string> m_Last;
};

TEST(CsvReader, ParseTextStopsAtARefusedRow)
{
    const std::string text = "# header\na,1\nb,2\nc,3\n";
    RecordingHandler all(2);
    EXPECT_TRUE(ParseCSVText(text.data(), text.size(), "table.csv", all));
    EXPECT_EQ(all.m_Lines, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(all.m_Last, (std::vector<std::string>{"1", "2", "3"}));

    RecordingHandler refusing(2, 3);
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(ParseCSVText(text.data(), text.size(), "table.csv", refusing));
    EXPECT_EQ(refusing.m_First, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(err.Text(), "Warning: [table.csv,3] CSV row parsing failed.\n");
}

// Broken input of every kind reads without a fault and within the cell limits.
TEST(CsvReader, BrokenInputCorpus)
{
    // Entries with embedded zero bytes need the explicit length, as the plain constructor would
    // stop at the first zero.
    std::vector<std::string> corpus = {
        std::string("\0\0\0,\0", 5),
        "\"",
        "\"\"\"",
        ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
        "\r\r\r\n\n\r",
        "\"" + std::string(5000, '"'),
        std::string(10000, ',') + "\n" + std::string(9000, 'a'),
        "a,\"b\nc\"d\",e\r",
        "#\n#\r#\r\n#",
        "\t\t\t\t",
        "\"\t   \",\"   ",
        std::string("\xff\xfe\"\x80,\x01", 6),
        "x," + std::string(4096, '"'),
    };
    for (const std::string& text : corpus) {
        // One column, a few, and more than most of the lines have.
        for (int columns : {1, 3, 8}) {
            CsvReader reader;
            ASSERT_TRUE(reader.OpenMemory(text.data(), text.size(), columns));
            int rows = 0;
            while (reader.NextRow()) {
                ++rows;
                // The strlen also requires the cell to be terminated within its buffer.
                for (int i = 0; i < columns; ++i)
                    EXPECT_LE(strlen(reader.GetCell(i)), kCsvMaxCellLength);
                char raw[64];
                reader.GetRawLine(raw, sizeof(raw));
                // A row uses up at least one line, so the row count cannot pass the line number.
                EXPECT_LE(rows, reader.GetLineNumber());
            }
        }
    }
}

} // namespace
