/*
 * Builds, in one constructor, the surroundings that account windows need before a test opens them.
 * The rows go in first, then the data module gets its connection settings, then the pickers are
 * created. Derived fixtures reach all of it through the protected members.
 */
#pragma once

#include <data/u_dmJyr.h>
#include <reports/common/u_frmConta_select.h>
#include <reports/common/u_frmConts_select.h>
#include <support/TestDatabase.h>
#include <widgets/ScriptedDialogService.h>

#include <gtest/gtest.h>

#include <memory>

// A database of the test with a small chart of accounts, the data module pointed at it, and
// the two account pickers as the start-up creates them. Message and error boxes are scripted.
class WindowTestBase : public testing::Test {
protected:
    WindowTestBase() {
        // Currencies and accounts come before the conta rows that name them. The rows cover
        // different cases: 4111 has two open entries and a discontinued one, 401 has a single one,
        // 5314 is in EUR, and 6999 is discontinued with no entries at all.
        m_database.execute(
            "insert into moneda (moneda, den_moneda) values ('RON', 'Leu'), ('EUR', 'Euro');"
            "insert into conts (conts, den_conts, discontinued) values"
            " ('401', 'Furnizori', false), ('4111', 'Clienti', false),"
            " ('5311', 'Casa in lei', false), ('5314', 'Casa in valuta', false),"
            " ('6999', 'Cont inchis', true);"
            "insert into conta (conts, conta, moneda, den_conta, discontinued) values"
            " ('401', 'X', 'RON', 'Furnizor X', false),"
            " ('4111', 'A', 'RON', 'Client A', false), ('4111', 'B', 'RON', 'Client B', false),"
            " ('4111', 'Z', 'RON', 'Client inchis', true),"
            " ('5311', '1', 'RON', 'Casa', false), ('5314', '2', 'EUR', 'Casa euro', false);");
        DatabaseSettings settings;
        settings.server = QString::fromStdString(testing_support::TestServer::instance().host);
        settings.servicePassword
            = QString::fromStdString(testing_support::TestServer::instance().servicePassword);
        m_dm = std::make_unique<TdmJyr>(settings);
        m_dm->pgConn.setPort(testing_support::TestServer::instance().port);
        m_dm->pgConn.setDatabase(QString::fromStdString(m_database.name()));
        // A fixed text, so that expected paths can be written out; the folder is not created here.
        m_dm->glUserDocsPath = QStringLiteral("/home/operator/Documents");
        m_frmConta_select = std::make_unique<TfrmConta_select>();
        m_frmConts_select = std::make_unique<TfrmConts_select>();
    }

    // The default template has no demo data. Being declared first, the database is dropped last,
    // after the pickers and the data module.
    testing_support::TestDatabase m_database;
    toolkit::ScopedScriptedDialogs m_dialogs;
    std::unique_ptr<TdmJyr> m_dm;
    std::unique_ptr<TfrmConta_select> m_frmConta_select;
    std::unique_ptr<TfrmConts_select> m_frmConts_select;
};
