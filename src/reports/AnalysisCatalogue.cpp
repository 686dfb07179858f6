/*
 * Builds the list of analyses the program can open and checks it for entries that cannot be used.
 * Each entry pairs a function that yields the definition with one that creates the window, so
 * neither a definition nor a window is made by building an entry. analysisCatalogue() fills the
 * list once, catalogueSlips() reads the definitions and reports problems by entry index, and
 * slipMessage() turns one such report into text for the user. A definition that throws therefore
 * costs its own entry, not the whole check.
 */
#include "AnalysisCatalogue.h"

#include <reports/AnalysisDefinitions.h>
#include <reports/common/AnalysisForm.h>

#include <reports/u_frmAnalizaContabilaDetaliata/AnalizaContabilaDetaliataDefinition.h>
#include <reports/u_frmAnalizaContabilaDetaliata/u_frmAnalizaContabilaDetaliata.h>
#include <reports/u_frmAnalizaPostcalcul/AnalizaPostcalculDefinition.h>
#include <reports/u_frmAnalizaPostcalcul/u_frmAnalizaPostcalcul.h>
#include <reports/u_frmAnalizaRegistruJurnal/AnalizaRegistruJurnalDefinition.h>
#include <reports/u_frmAnalizaRegistruJurnal/u_frmAnalizaRegistruJurnal.h>
#include <reports/u_frmAnaliza_Profitabilitate/Analiza_ProfitabilitateDefinition.h>
#include <reports/u_frmAnaliza_Profitabilitate/u_frmAnaliza_Profitabilitate.h>
#include <reports/u_frmBalantaVerificare/BalantaVerificareDefinition.h>
#include <reports/u_frmBalantaVerificare/u_frmBalantaVerificare.h>
#include <reports/u_frmCheltVenPeComenziFaraRegii/CheltVenPeComenziFaraRegiiDefinition.h>
#include <reports/u_frmCheltVenPeComenziFaraRegii/u_frmCheltVenPeComenziFaraRegii.h>
#include <reports/u_frmContareDocumente/ContareDocumenteDefinition.h>
#include <reports/u_frmContareDocumente/u_frmContareDocumente.h>
#include <reports/u_frmFisaDeContAnalitica/FisaDeContAnaliticaDefinition.h>
#include <reports/u_frmFisaDeContAnalitica/u_frmFisaDeContAnalitica.h>
#include <reports/u_frmVerifDecontTurism/VerifDecontTurismDefinition.h>
#include <reports/u_frmVerifDecontTurism/u_frmVerifDecontTurism.h>

#include <QSet>

#include <map>

#include <exception>
#include <type_traits>

namespace reports {

namespace {

// An analysis whose window is the form its definition lays out; `Window` for one that derives
// from it for controls of its own.
template<typename Window = AnalysisForm>
CatalogueEntry entry(const AnalysisDefinition &(*definition)()) {
    // The definition is called when the window is created, not here. The choice is made at compile
    // time because the constructors differ: the plain form takes the definition, while a derived
    // window is constructed without arguments. For a derived window the definition given here
    // serves the catalogue's checks, and it should be the one that window uses.
    return {definition, [definition] {
                if constexpr (std::is_same_v<Window, AnalysisForm>)
                    return std::unique_ptr<QWidget>(std::make_unique<AnalysisForm>(definition()));
                else
                    return std::unique_ptr<QWidget>(std::make_unique<Window>());
            }};
}

// The definition of `entry`, or what went wrong reading it.
const AnalysisDefinition *readDefinition(const CatalogueEntry &entry, QString &problem) {
    // On failure the result is null and the problem holds the exception's text; on success the
    // problem is left as it was. The pointer refers to the object the definition function returned
    // by reference.
    try {
        return &entry.definition();
    } catch (const std::exception &error) {
        problem = QString::fromStdString(error.what());
        return nullptr;
    }
}

} // namespace

// Gives code outside this file the plain form variant of the template above.
CatalogueEntry formEntry(const AnalysisDefinition &(*definition)()) {
    return entry(definition);
}

const std::vector<CatalogueEntry> &analysisCatalogue() {
    // Built on the first call and kept for the rest of the run, so references to it stay valid.
    static const std::vector<CatalogueEntry> catalogue = [] {
        // The analyses whose windows have controls of their own; every other one is its form.
        const std::map<DefinitionSource, CatalogueEntry> ownWindows = {
            {cheltVenPeComenziFaraRegiiDefinition,
             entry<TfrmCheltVenPeComenziFaraRegii>(cheltVenPeComenziFaraRegiiDefinition)},
            {analizaContabilaDetaliataDefinition,
             entry<TfrmAnalizaContabilaDetaliata>(analizaContabilaDetaliataDefinition)},
            {verifDecontTurismDefinition,
             entry<TfrmVerifDecontTurism>(verifDecontTurismDefinition)},
            {fisaDeContAnaliticaDefinition,
             entry<TfrmFisaDeContAnalitica>(fisaDeContAnaliticaDefinition)},
            {analizaProfitabilitateDefinition,
             entry<TfrmAnaliza_Profitabilitate>(analizaProfitabilitateDefinition)},
            {analizaRegistruJurnalDefinition,
             entry<TfrmAnalizaRegistruJurnal>(analizaRegistruJurnalDefinition)},
            {contareDocumenteDefinition, entry<TfrmContareDocumente>(contareDocumenteDefinition)},
            {analizaPostcalculDefinition,
             entry<TfrmAnalizaPostcalcul>(analizaPostcalculDefinition)},
            {balantaVerificareDefinition,
             entry<TfrmBalantaVerificare>(balantaVerificareDefinition)},
        };
        std::vector<CatalogueEntry> entries;
        // This list decides which analyses exist and in what order. The map above only swaps in a
        // window: an analysis named there but absent from analysisDefinitions() gets no entry, and
        // one absent from the map gets the plain form.
        for (const DefinitionSource definition : analysisDefinitions()) {
            const auto own = ownWindows.find(definition);
            entries.push_back(own != ownWindows.end() ? own->second : formEntry(definition));
        }
        return entries;
    }();
    return catalogue;
}

// Returns one slip per problem, so an entry with three problems appears three times under the same
// index. An empty result means that no problem was found.
std::vector<CatalogueSlip> catalogueSlips(const std::vector<CatalogueEntry> &catalogue) {
    std::vector<CatalogueSlip> slips;
    QSet<QString> commands;
    QSet<QString> buttons;
    QSet<int> places;
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        QString problem;
        const AnalysisDefinition *definition = readDefinition(catalogue[index], problem);
        // Without a definition there is nothing further to check, so the exception's text is the
        // entry's only slip.
        if (!definition) {
            slips.push_back({index, problem});
            continue;
        }
        QStringList problems = formProblems(*definition);
        // An empty name is refused along with a repeated one. Of two analyses with the same name,
        // the earlier one keeps it and the later one gets the slip.
        if (definition->commandName.isEmpty() || commands.contains(definition->commandName))
            problems.append(QStringLiteral("the command name \"%1\" is another analysis's")
                                .arg(definition->commandName));
        if (definition->menuButton.isEmpty() || buttons.contains(definition->menuButton))
            problems.append(QStringLiteral("the menu button \"%1\" is another analysis's")
                                .arg(definition->menuButton));
        // Places count from 1, so 0 and negative numbers are refused too.
        if (definition->menuPlace <= 0 || places.contains(definition->menuPlace))
            problems.append(QStringLiteral("the menu place %1 is another analysis's")
                                .arg(definition->menuPlace));
        for (const QString &each : problems)
            slips.push_back({index, each});
        // Only an entry without problems claims its names and place. Say entries 0 and 1 both have
        // place 3: entry 0 claims it and entry 1 gets a slip. If entry 2 then has entry 1's
        // command name but is otherwise fine, it passes, because entry 1 never claimed that name.
        if (problems.isEmpty()) {
            commands.insert(definition->commandName);
            buttons.insert(definition->menuButton);
            places.insert(definition->menuPlace);
        }
    }
    return slips;
}

// Needs the catalogue the slip was made from, as the slip holds only an index; at() throws when
// the index is out of range.
QString slipMessage(const std::vector<CatalogueEntry> &catalogue, const CatalogueSlip &slip) {
    QString problem;
    const AnalysisDefinition *definition = readDefinition(catalogue.at(slip.entry), problem);
    // Without a readable definition there is no caption, so the entry is named by its position
    // counted from 1: index 4 becomes "nr. 5".
    const QString name
        = definition ? definition->menuCaption : QStringLiteral("nr. %1").arg(slip.entry + 1);
    // Both values go in through a single arg() call, so a "%2" inside a caption stays as it is and
    // is not replaced by the message.
    return QStringLiteral("Analiza \"%1\" nu este disponibila: %2").arg(name, slip.message);
}

} // namespace reports
