#pragma once
// The checks of a hand-written model-1 note's number and issue date, in the order the form makes
// them. The database and the user are reached through the functions of TConsultasNFManuscrita, so
// the rules run without a window.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

enum class TCampoNFManuscrita { Nenhum, Numero, Data };

struct TConsultasNFManuscrita {
    // The consolidation guard's status for the issue date ("" when it may be used).
    std::function<QString(QDate)> DataConsolidada;
    // The server's current date and time.
    std::function<QDateTime()> AgoraServidor;
    // The accounting-batch register: "<.EOF.>" when no closed batch covers the date.
    std::function<QString(QDate)> ConsultarLote;
    // "Data antiga": true only when the user answers yes.
    std::function<bool()> ConfirmarDataAntiga;
};

struct TVerificacaoNFManuscrita {
    bool Aceita = false;
    QString Mensagem;  // "" with Aceita false: the user declined the old date
    TCampoNFManuscrita Campo = TCampoNFManuscrita::Nenhum;  // the field to focus on a refusal
    int Numero = 0;
    QDate Emissao;
};

namespace RegrasNFManuscrita {

QString MensagemDataInvalida();
// The date as typed ("dd/mm/yyyy"); invalid when it is not a date.
QDate Ler_Data(const QString& texto);
TVerificacaoNFManuscrita Verificar(const QString& textoNumero, const QString& textoData,
                                   const TConsultasNFManuscrita& consultas);

}  // namespace RegrasNFManuscrita
