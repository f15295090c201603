#pragma once
// Stand-ins that do their sibling's work for real, in the one mode in which the transfer screen
// calls them (ModuloSubstituto.cpp tries them before the generic window or answer):
//   mrq410p  "-mrq415"      receives an automatic transfer: posts the entry note of the destination
//                           branch from the pre-entry the screen wrote (RecebimentoTransferencia.cpp);
//   MRQ445P  "ONLY_PRINT"   prints the posted note to a PDF file and to the configured printer
//                           (ImpressaoNota.cpp).
// The products module and the stock-shortage module show the branch's products in their window.
// Their statements go through the host library, on the process's one connection (so inside the
// caller's transaction), on query channel 5.

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/host/HostRecords.h"

namespace Substituto {

// True when the call is one of the work above; `resposta` is then the answer
// ("flag|document|file|number") for the result record.
bool Trabalho(const QString& codigo, const QString& pasta, const TReg_ParametrosModulo& parametros,
              QString& resposta);

// One statement on the stand-ins' channel, its values bound in order as texts; a select opens its
// result, read with Ret_Parametro / Exec_SQL(kCanal, EXEC_PROXIMO).
constexpr int kCanal = 5;
void Sql(const QString& texto, const QStringList& valores = {});
// Column "v" of the first row of a select ("" when none).
QString Valor(const QString& texto, const QStringList& valores = {});

// The table the window of a module shows (ListaModulo.cpp): the products module and the
// stock-shortage module list the branch's products; no title for the others.
struct TLista {
    QString titulo;
    QStringList cabecalho;
    QList<QStringList> linhas;
};
TLista ListaModulo(const QString& codigo, int filial);

QString RecebimentoTransferencia(const QString& pasta, const TReg_ParametrosModulo& parametros);
QString ImpressaoNota(const QString& pasta, const TReg_ParametrosModulo& parametros);

}  // namespace Substituto
