#pragma once
// Receivables: what an agreement member owes (open titles of carcdt and post-dated cheques of
// carpre due in a window), the member's loyalty points, and the titles of a duplicate number.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/Currency.h"
#include "framework/uClass_Base.h"

class TKeyClienteConvenio;

// One receivable title, one field per column of carcdt that is read.
struct TReg_CARCDT {
    std::int32_t cdt_fg = 0;
    QString cdt_num;
    QString cdt_empresa;
    QString cdt_cod_cliente;
    std::int32_t cdt_cod_vend = 0;
    std::int32_t cdt_td = 0;
    QDate cdt_dt_fech;
    QDate cdt_dt_emissao;
    QDate cdt_dt_vcto;
    QString cdt_dt_pagto;
    Currency cdt_vlr_nota;
    Currency cdt_comissao;
    std::uint8_t cdt_situacao = 0;
    Currency cdt_vlr_titulo;
    Currency cdt_vlr_pago;
    Currency cdt_vlr_parcial;
    Currency cdt_vlr_descto;
    Currency cdt_vlr_juros;
    std::int32_t cdt_nota = 0;
    QString cdt_hora;
    std::int32_t cdt_grupo = 0;
    std::int32_t cdt_conta = 0;
    std::int32_t cdt_modo_pgto = 0;
    bool cdt_tl = false;
    std::int32_t cdt_tipo = 0;
    QString cdt_usou_senha;
    QString cdt_requisicao;
    QString cdt_chave_fechamento;
    std::int32_t cdt_tipo_convenio = 0;
    std::int32_t cdt_cond_pgto = 0;
    bool cdt_entregue = false;
    std::int32_t cdt_cobrador = 0;
    QString cdt_serie = QStringLiteral("--");
};

class TClass_ContasReceber : public TClass_Base {
public:
    // `opcao` is not used by these operations (callers pass 0).
    explicit TClass_ContasReceber(int canal, std::uint8_t opcao = 0);

    // The member's open balance: open titles (host parameter 176) and received post-dated cheques
    // (177) of the branches of parameter 149 that fall due between the two dates.
    Currency Get_Saldo_Cliente(const TKeyClienteConvenio& key, QDate inicio, QDate fim);
    // Branches and numbers of the member's open titles in the branches of `filiais` ("1,2,7"),
    // due between the two dates unless both are null. Raises on a list that is not of numbers.
    QString Get_IdTitulos_Ativos(const QString& empresa, const QString& cliente, const QString& filiais,
                                 QStringList& listaFiliais, QStringList& listaNumeros, QDate inicio,
                                 QDate fim);
    // The member's loyalty points; 0 without a key, for an inactive member or none.
    int Get_PontuacaoCliente(const TKeyClienteConvenio* key = nullptr);
    // Takes `pontos` from an active member's balance in one statement, inside the caller's
    // transaction, only when the balance covers them: true when taken; `saldo` is the balance the
    // member had (read after a refusal). The database keeps the balance, so a posting rolled back
    // and tried again takes the points once.
    bool Debitar_PontuacaoCliente(const QString& convenio, const QString& cliente, int pontos, int& saldo);
    // Loads the titles of the branch whose number starts with the duplicate number.
    QString Carrega_Lista_Tit_By_Duplicata(int filial, const QString& duplicata, bool ordenarPorVencimento);
    int Get_Count_CtaRec() const;
    TReg_CARCDT Get_Lst_CtaRec(int indice, QString& status) const;
    void AddRecordToPtr(const TReg_CARCDT& titulo);

    // The branches of host parameter 149, in line order.
    static QList<int> Get_FiliaisSaldo();

private:
    Currency somaTitulos(const TKeyClienteConvenio& key, const QList<int>& filiais, QDate inicio, QDate fim);
    Currency somaCheques(const TKeyClienteConvenio& key, const QList<int>& filiais, QDate inicio, QDate fim);
    void leTitulo(int canal, TReg_CARCDT& titulo) const;

    bool comSerie_ = false;
    std::optional<std::vector<TReg_CARCDT>> lista_;
};
