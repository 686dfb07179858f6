#include "AnalysisCatalogue.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "AnalizaPostcalculDefinition.h"
#include "AnalizaRegistruJurnalDefinition.h"
#include "Analiza_ProfitabilitateDefinition.h"
#include "BalantaVerificareDefinition.h"
#include "CheltVenPeComenziFaraRegiiDefinition.h"
#include "ContareDocumenteDefinition.h"
#include "FisaDeContAnaliticaDefinition.h"
#include "VerifDecontTurismDefinition.h"
#include "u_frmAnalizaContabilaDetaliata.h"
#include "u_frmAnalizaPostcalcul.h"
#include "u_frmAnalizaRegistruJurnal.h"
#include "u_frmAnaliza_Profitabilitate.h"
#include "u_frmBalantaVerificare.h"
#include "u_frmCheltVenPeComenziFaraRegii.h"
#include "u_frmContareDocumente.h"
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
        entry<TfrmAnaliza_Profitabilitate>(analizaProfitabilitateDefinition),
        entry<TfrmAnalizaRegistruJurnal>(analizaRegistruJurnalDefinition),
        entry<TfrmContareDocumente>(contareDocumenteDefinition),
        entry<TfrmAnalizaPostcalcul>(analizaPostcalculDefinition),
        entry<TfrmBalantaVerificare>(balantaVerificareDefinition),
    };
    return catalogue;
}

} // namespace reports
