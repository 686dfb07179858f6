/*
 * Points a data module at the test's own database before each test body runs, and turns text into
 * SQL string literals.
 */
#include "LayoutsFixture.h"

LayoutsFixture::LayoutsFixture(std::string_view templateName)
    : database(templateName) {
    const testing_support::TestServer &server = database.server();
    DatabaseSettings settings;
    settings.server = QString::fromStdString(server.host);
    settings.servicePassword = QString::fromStdString(server.servicePassword);
    m_module = std::make_unique<TdmJyr>(settings);
    // The settings carry only host and password here, so port and database name go straight onto
    // the connection.
    m_module->pgConn.setPort(server.port);
    m_module->pgConn.setDatabase(QString::fromStdString(database.name()));
    m_module->glUser = QStringLiteral("ana");
    m_module->glUserDocsPath = m_documents.path();
}

// Members die in reverse order of declaration: the module goes before its documents folder and
// database.
LayoutsFixture::~LayoutsFixture() = default;

std::string LayoutsFixture::literal(const QString &text) {
    QString quoted = text;
    // For example, d'Or ends up as 'd''Or' once the outer quotes are added.
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    // Appended rather than "'" + ...: GCC 12 sees an overlapping copy in the prefix insert
    // (-Wrestrict) where there is none.
    std::string literal(1, '\'');
    literal += quoted.toStdString();
    literal += '\'';
    return literal;
}
