#pragma once
// A sale of the demo chain stored as the posting leaves it, ready for its NFC-e: branch 1, series
// "1", to the customer 1002 of agreement 10, items of three products at 12.34 each under 18 % ICMS;
// and the posting's NFC-e issuer for it. Needs the demo rows that nfceteste::CarregarDemo loads.

#include <QDateTime>
#include <QString>
#include <memory>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "documents/uClass_Venda.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFCe.h"

namespace vendanfce {

// Stores sale `numero` with `itens` items and returns its header.
inline TReg_CapaVenda Gravar(int numero, int itens) {
    const QDateTime agora = QDateTime::currentDateTime();
    const QString chave = QStringLiteral("1, 16, %1, '1'").arg(numero);
    QString linhas, tributos;
    static const int produtos[] = {1004, 1005, 1001};
    for (int i = 1; i <= itens; ++i) {
        linhas += QStringLiteral("%1(%2, %3, %4, 1, 12.34, 0)")
                      .arg(i > 1 ? ", " : "", chave)
                      .arg(i)
                      .arg(produtos[i % 3]);
        tributos +=
            QStringLiteral("%1(%2, %3, 0, 5102, '00', 0, 12.34, 18, 2.22, 1, 12.34, 1.65, 1, 12.34, 7.6)")
                .arg(i > 1 ? ", " : "", chave)
                .arg(i);
    }
    const QString total = QString::number(12.34 * itens, 'f', 2);
    mrqtest::execSql(
        QStringLiteral(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_empresa, "
            "lct_cod_cliente, lct_dt_emissao, lct_hora, lct_nat_oper, lct_vlr_nota, lct_cond_pgto, "
            "lct_tele_entrega, lct_duplicata) values (%1, 10, 1002, '%2', '%3', 5102, %4, 0, '0', ''); "
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, "
            "lct_qtde, lct_vlr_total, lct_vlr_descto) values %5; "
            "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, "
            "lct_tipo_tributacao, lct_cfop, lct_cst, lct_origem_merc, lct_base_icms, lct_aliq_icms, "
            "lct_vlr_icms, lct_pis_cst, lct_pis_base, lct_pis_aliq, lct_cofins_cst, lct_cofins_base, "
            "lct_cofins_aliq) values %6")
            .arg(chave, agora.date().toString(Qt::ISODate), agora.time().toString("hh:mm:ss"), total, linhas,
                 tributos));
    TReg_CapaVenda c;
    c.FG = 1;
    c.Operacao = TOperacaoVenda::HomologacaoNFCe;
    c.Nota = numero;
    c.Serie = "1";
    c.Empresa = "10";
    c.Cliente = "1002";
    c.DataEmissao = agora;
    c.Hora = agora.time().toString("hh:mm:ss");
    c.ValorNota = Currency::fromDbText(total);
    return c;
}

// The issuer of branch 1 for the sale `capa`, paid in cash, its driver loading the engine of
// `versao` (below 2: layout 3.10) configured with the test A1.
inline std::unique_ptr<TEmissorNFCe> Emissor(const TReg_CapaVenda& capa, const QString& usuario,
                                             int versao = 2) {
    TContextoNFCe ctx;
    ctx.Filial = 1;
    ctx.Usuario = usuario;
    ctx.Disponibilidade = "0";
    ctx.Pagamentos = {capa.ValorNota, Currency(), Currency(), Currency()};
    auto e = std::make_unique<TEmissorNFCe>(ctx);
    e->CriarDriver = [versao](int) { return nfceteste::DriverConfigurado(5000, 0, versao); };
    return e;
}

}  // namespace vendanfce
