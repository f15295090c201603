#pragma once
// Client of the chain's central numbering server: branches that share number ranges (NF-e, notes,
// receivables) ask "get_ids.php" for a number or a check and tell "set_ids.php" what they stored or
// released. The form goes through the host's HTTP posting library; the server's reply text comes
// back unchanged for the caller to read. Nothing here raises: every failure becomes the reply text.

#include <QList>
#include <QPair>
#include <QString>
#include <cstdint>

#include "framework/uClass_Base.h"

// Seconds the central server is given to answer a request.
inline constexpr int kTimeoutSeqWEB = 90;

// Fields of a form post, in the order in which they are sent.
using TCamposSeqWEB = QList<QPair<QString, QString>>;

// One request, for either endpoint.
struct TParamSeqWEB {
    std::int32_t idfgfisica = 0;  // physical branch
    std::int32_t idfglogada = 0;  // logged branch
    QString idusuariologado;      // up to 255 characters
    std::uint8_t idoperacao = 0;  // 0: none
    QString parametro1;           // up to 255 characters each
    QString parametro2;
    QString parametro3;
};

// The reply: the requests fill only the text; callers fill the rest from it.
struct TRetornoSeqWEB {
    QString Retorno;  // null when cleared
    std::int32_t Valor = -1;
    std::int32_t Aux1 = 0;
    std::int32_t Aux2 = 0;
    std::int32_t Aux3 = 0;
};

void Init_ParamSeqWEB(TParamSeqWEB& param);
// The same for the record passed by reference (NF-e confirmation).
void Init_ParamSeqWEB2(TParamSeqWEB* param);
void Init_RetornoSeqWEB(TRetornoSeqWEB& retorno);

// The number sent as "idoperacao".
int Get_IdOperacaoSeqWEB(std::uint8_t operacao);
int Get_IdOperacaoSetSeqWEB(std::uint8_t operacao);

// Ask or check ("get_ids.php") and store or release ("set_ids.php"). Callers pass kTimeoutSeqWEB.
void ExecPHP_GetSeqWEB(const TParamSeqWEB& param, int timeoutSegundos, TRetornoSeqWEB& retorno);
void ExecPHP_SetSeqWEB(const TParamSeqWEB& param, int timeoutSegundos, TRetornoSeqWEB& retorno);

// The one post to the central server: the fields to the endpoint of the server of host parameter
// 133, answering the reply text untouched. A server that cannot be found answers the text naming
// it; any other failure (refused, time-out) answers `prefixoErro` followed by its message. Nothing
// raises, and no failure comes back empty: callers read "" as "the number may be used".
QString EnviaPost_Central(const QString& endpoint, const TCamposSeqWEB& campos, int timeoutSegundos,
                          const QString& prefixoErro);

// The business object behind the requests: finds the server from host parameter 133.
class TClass_SeqWEB : public TClass_Base {
public:
    explicit TClass_SeqWEB(int canal = 1);
    // Server, port and directory (with a leading "/") of the central server; "" or the failure.
    QString Get_EnderecoServidor(QString& servidor, int& porta, QString& diretorio) const;
    // Posts the fields (each cut to 255 characters) to the directory + endpoint and answers the
    // reply text, or the failure to find the server; a failure of the post raises.
    QString Enviar(const QString& endpoint, const TCamposSeqWEB& campos, int timeoutSegundos) const;
};
