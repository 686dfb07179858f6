/*
 * Holds the one ordered table of the functions that hand out the analyses' definitions. The table
 * keeps the functions themselves, not what they return, so building or listing it reads no query
 * text; a definition is read when a caller calls its entry.
 */
#include "AnalysisDefinitions.h"

#include <reports/u_frmAnalizaContabilaDetaliata/AnalizaContabilaDetaliataDefinition.h>
#include <reports/u_frmAnalizaPostcalcul/AnalizaPostcalculDefinition.h>
#include <reports/u_frmAnalizaRegistruJurnal/AnalizaRegistruJurnalDefinition.h>
#include <reports/u_frmAnaliza_Profitabilitate/Analiza_ProfitabilitateDefinition.h>
#include <reports/u_frmBalantaVerificare/BalantaVerificareDefinition.h>
#include <reports/u_frmCheltVenPeComenziFaraRegii/CheltVenPeComenziFaraRegiiDefinition.h>
#include <reports/u_frmContareDocumente/ContareDocumenteDefinition.h>
#include <reports/u_frmFisaDeContAnalitica/FisaDeContAnaliticaDefinition.h>
#include <reports/u_frmVerifDecontTurism/VerifDecontTurismDefinition.h>

namespace reports {

const std::vector<DefinitionSource> &analysisDefinitions() {
    // Built on the first call and kept until the program exits, so a caller may hold on to the
    // returned reference.
    static const std::vector<DefinitionSource> definitions = {
        cheltVenPeComenziFaraRegiiDefinition, analizaContabilaDetaliataDefinition,
        verifDecontTurismDefinition,          fisaDeContAnaliticaDefinition,
        analizaProfitabilitateDefinition,     analizaRegistruJurnalDefinition,
        contareDocumenteDefinition,           analizaPostcalculDefinition,
        balantaVerificareDefinition,
    };
    return definitions;
}

} // namespace reports
