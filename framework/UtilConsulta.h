#pragma once
// The suite's standard lookup dialogs (F2 on a code field): the library "consulta_padrao" (or its
// variant "consulta_padraoqd") of the program folder, called with the kind of lookup and the
// caller's records; the chosen code comes back in the result (empty when nothing was chosen).

#include <QString>

#include "platform/partners/ConsultaPadrao.h"

void Init_RetornoConsultaPadrao(TReg_EntradaConsultaPadrao& entrada);

// Lets input through, opens the lookup and copies its result out. Failures are shown, never raised.
void Criar_Consulta_Geral(quint8 tipo, const TReg_EntradaConsultaPadrao& entrada,
                          const TReg_ParametrosModulo& parametros, const QString& extra,
                          const QString& extraLongo, int variante, TReg_RetornoConsultaPadrao& retorno);
// Loads the library, fills the record, calls the entry and unloads the library.
void Carrega_Consulta_Padrao(quint8 tipo, const TReg_EntradaConsultaPadrao& entrada,
                             const TReg_ParametrosModulo& parametros, const QString& extra,
                             const QString& extraLongo, int variante, TReg_RetornoConsultaPadrao& retorno);
// The result of the last lookup, kept for the whole process.
const TReg_RetornoConsultaPadrao& Ultima_ConsultaPadrao();

// Code, description and third text of a result as the module's texts.
QString CodigoConsulta(const TReg_RetornoConsultaPadrao& retorno);
QString DescricaoConsulta(const TReg_RetornoConsultaPadrao& retorno);
QString TerceiroConsulta(const TReg_RetornoConsultaPadrao& retorno);
