/*
 * Reads PDFs back for the tests by running poppler's command line tools and parsing their standard
 * output. Each helper waits up to 60 seconds, and on a timeout, a tool that does not start or a
 * nonzero exit code it records a test failure and returns an empty result. That failure is not
 * fatal, so the calling test runs on and should check sizes before indexing.
 */
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace grid_print_testing {

// The pages of a PDF as poppler's pdftotext lays them out, one text per page.
inline QStringList pdfPages(const QString &fileName) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                  fileName, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << fileName.toStdString() << ": "
                      << reader.readAllStandardError().toStdString();
        return {};
    }
    // Two pages arrive as "a\fb\f" and split into "a", "b" and an empty tail, which is dropped so
    // that the list's size equals the page count.
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace grid_print_testing

#include <QRegularExpression>

#include <vector>

namespace grid_print_testing {

// One word of a PDF with its box in points, as pdftotext -bbox finds it.
struct PdfWord {
    int page = 0; // from 0
    QString text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double height() const { return yMax - yMin; }
};

inline std::vector<PdfWord> pdfWords(const QString &fileName) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                  fileName, QStringLiteral("-")});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext could not read " << fileName.toStdString();
        return {};
    }
    // The pattern matches either a whole word element or the start of a page element, so one pass
    // in document order meets each page before its words.
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)"
        "</word>|<page "));
    std::vector<PdfWord> words;
    // Starts at -1 because the first page element raises it to 0 before any word is stored.
    int page = -1;
    for (const QRegularExpressionMatch &match :
         word.globalMatch(QString::fromUtf8(reader.readAllStandardOutput()))) {
        // A page match leaves all the groups unset, which Qt reports as null strings; a word match
        // sets them.
        if (match.captured(5).isNull() && match.captured(1).isNull()) {
            ++page;
            continue;
        }
        words.push_back({page, match.captured(5), match.captured(1).toDouble(),
                         match.captured(2).toDouble(), match.captured(3).toDouble(),
                         match.captured(4).toDouble()});
    }
    return words;
}

// The properties of a PDF as pdfinfo prints them ("Title", "Author", "Creator", "Pages").
inline QString pdfInfo(const QString &fileName, const QString &key) {
    QProcess reader;
    reader.start(QStringLiteral("pdfinfo"),
                 {QStringLiteral("-enc"), QStringLiteral("UTF-8"), fileName});
    if (!reader.waitForFinished(60000) || reader.exitCode() != 0) {
        ADD_FAILURE() << "pdfinfo could not read " << fileName.toStdString();
        return {};
    }
    for (const QString &line : QString::fromUtf8(reader.readAllStandardOutput()).split(u'\n')) {
        // The colon belongs to the comparison, so the key "Pages" finds "Pages:  3" and gives "3",
        // but "Page" does not match it. A key that is not printed gives an empty string without a
        // test failure.
        if (line.startsWith(key + u':'))
            return line.mid(key.size() + 1).trimmed();
    }
    return {};
}

} // namespace grid_print_testing
