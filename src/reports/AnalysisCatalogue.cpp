#include "AnalysisCatalogue.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "AnalizaPostcalculDefinition.h"
#include "CheltVenPeComenziFaraRegiiDefinition.h"
#include "FisaDeContAnaliticaDefinition.h"
#include "VerifDecontTurismDefinition.h"
#include "u_frmAnalizaContabilaDetaliata.h"
#include "u_frmAnalizaPostcalcul.h"
#include "u_frmCheltVenPeComenziFaraRegii.h"
#include "u_frmFisaDeContAnalitica.h"
#include "u_frmVerifDecontTurism.h"

namespace reports {

namespace {

template<typename Window>
CatalogueEntry entry(const AnalysisDefinition &(*definition)()) {
    return {definition, [] {
                return std::unique_ptr<QWidget>(std::make_unique<Window>());
            }};
}

} // namespace

const std::vector<CatalogueEntry> &analysisCatalogue() {
    static const std::vector<CatalogueEntry> catalogue = {
        entry<TfrmCheltVenPeComenziFaraRegii>(cheltVenPeComenziFaraRegiiDefinition),
        entry<TfrmAnalizaContabilaDetaliata>(analizaContabilaDetaliataDefinition),
        entry<TfrmVerifDecontTurism>(verifDecontTurismDefinition),
        entry<TfrmFisaDeContAnalitica>(fisaDeContAnaliticaDefinition),
        entry<TfrmAnalizaPostcalcul>(analizaPostcalculDefinition),
    };
    return catalogue;
}

const QStringList &plannedAnalyses() {
    static const QStringList planned = {
        QStringLiteral("registru-jurnal"),
        QStringLiteral("profitabilitate"),
        QStringLiteral("contare-documente"),
    };
    return planned;
}

} // namespace reports
