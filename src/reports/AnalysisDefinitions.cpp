#include "AnalysisDefinitions.h"

#include "AnalizaContabilaDetaliataDefinition.h"
#include "AnalizaPostcalculDefinition.h"
#include "AnalizaRegistruJurnalDefinition.h"
#include "Analiza_ProfitabilitateDefinition.h"
#include "CheltVenPeComenziFaraRegiiDefinition.h"
#include "ContareDocumenteDefinition.h"
#include "FisaDeContAnaliticaDefinition.h"
#include "VerifDecontTurismDefinition.h"

namespace reports {

const std::vector<DefinitionSource> &analysisDefinitions() {
    static const std::vector<DefinitionSource> definitions = {
        cheltVenPeComenziFaraRegiiDefinition, analizaContabilaDetaliataDefinition,
        verifDecontTurismDefinition,          fisaDeContAnaliticaDefinition,
        analizaProfitabilitateDefinition,     analizaRegistruJurnalDefinition,
        contareDocumenteDefinition,           analizaPostcalculDefinition,
    };
    return definitions;
}

} // namespace reports
