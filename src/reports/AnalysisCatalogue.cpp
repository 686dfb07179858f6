#include "AnalysisCatalogue.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "AnalizaRegistruJurnalDefinition.h"
#include "Analiza_ProfitabilitateDefinition.h"
#include "ContareDocumenteDefinition.h"
#include "FisaDeContAnaliticaDefinition.h"
#include "u_frmAnalizaContabilaDetaliata.h"
#include "u_frmAnalizaRegistruJurnal.h"
#include "u_frmAnaliza_Profitabilitate.h"
#include "u_frmContareDocumente.h"
#include "u_frmFisaDeContAnalitica.h"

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
        entry<TfrmAnalizaContabilaDetaliata>(analizaContabilaDetaliataDefinition),
        entry<TfrmFisaDeContAnalitica>(fisaDeContAnaliticaDefinition),
        entry<TfrmAnaliza_Profitabilitate>(analizaProfitabilitateDefinition),
        entry<TfrmAnalizaRegistruJurnal>(analizaRegistruJurnalDefinition),
        entry<TfrmContareDocumente>(contareDocumenteDefinition),
    };
    return catalogue;
}

const QStringList &plannedAnalyses() {
    static const QStringList planned = {
        QStringLiteral("chelt-ven-comenzi"),
        QStringLiteral("verificare-decont-turism"),
        QStringLiteral("postcalcul"),
    };
    return planned;
}

} // namespace reports
