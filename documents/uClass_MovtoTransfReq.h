#pragma once
// Settlement movements between branches (cpatrfreq): a requisition (an entry-side note) and the
// transfer that answers it, each carrying the other's movement key text as its link. Every
// statement runs inside the caller's transaction.

#include <QDate>
#include <QString>
#include <cstdint>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

enum class TOrigemMovtoTransfReq : std::uint8_t { Transferencia = 0, Requisicao = 1 };

// One cpatrfreq row; the first three fields are the movement key.
struct TReg_CPATRFREQ {
    std::int32_t FG = 0;  // cpa_fg
    QString Numero;       // cpa_num: 16-character unique key
    TOrigemMovtoTransfReq Origem = TOrigemMovtoTransfReq::Transferencia;
    QDate DataEmissao;               // cpa_dt_emissao
    std::int32_t Nota = 0;           // cpa_nota
    QString SerieRequisicao;         // cpa_serie_req
    std::int32_t Tipo = 0;           // cpa_tipo: stored type code of the note
    std::int32_t FornecedorReq = 0;  // cpa_cod_forn_req
    Currency Valor;                  // cpa_valor
    std::int32_t FGOrigem = 0;       // cpa_fg_origem
    std::uint8_t Situacao = 0;       // cpa_situacao
    QString DataAcerto;              // cpa_dt_acerto
    QString ChaveAcerto;             // cpa_chave_acerto
    QString Vinculo;                 // cpa_vinculo: movement key text of the paired movement
};

class TClass_MovtoTransfReq : public TClass_Base {
public:
    explicit TClass_MovtoTransfReq(int canal);

    static int Get_NumOrigem(TOrigemMovtoTransfReq origem) { return static_cast<int>(origem); }
    // Branch 4, number 16 and origin 2, each zero-filled on the left and cut to its width.
    static QString Get_ChaveMovto(const TReg_CPATRFREQ& chave);

    QString Valida_Informacao(const TReg_CPATRFREQ& movto) const;
    // Inserts the movement; an empty or taken number is replaced by a free one, written back.
    void Lancar_Movimento_TransfReq(TReg_CPATRFREQ& movto, QString& status);
    void Consultar(const TReg_CPATRFREQ& chave, QString& status);
    // The requisition movement of an entry-side note (series normalised for its kind).
    void Consultar_ByNota_Req(int filial, int nota, int tipo, int fornecedor, const QString& serie,
                              QString& status);
    TReg_CPATRFREQ Get_Registro() const { return movto_; }
    // Changes the type code and the link of the loaded movement; only what differs is written.
    void Alterar_Lcto_Movto_TransfReq(const TReg_CPATRFREQ& movto, QString& status);
    void Set_Vinculo_TrfRes(const TReg_CPATRFREQ& chave, const QString& vinculo, QString& status);

private:
    void Move_SQL_toRecord(TReg_CPATRFREQ& movto);

    TReg_CPATRFREQ movto_;
};
