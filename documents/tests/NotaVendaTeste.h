/*
 * Fixtures shared by the sale-side tests. Parametros fixes the host parameters and selects the
 * test database. Cadastros empties and refills the catalogue and customer tables. Capa and Item
 * build in-memory header and item records with non-default values in most fields, so a write and
 * read-back can be compared field by field. Cadastros does not call mrqtest::useDatabase itself,
 * so Parametros (or the caller) has to run first. The branch, product, company and customer codes
 * in Capa and Item are the same constants Cadastros inserts, so a header and item built here refer
 * to existing rows.
 */
#pragma once
// A sale-side note for the tests: the branch, its product with its type, a customer with an
// agreement membership and points, and the header and item records of a note of any kind.

#include <QString>

#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace vendateste {

// Branch used as the header's FG and also as both the logged and the physical branch parameter, so
// a note built by Capa belongs to the branch the session runs as.
constexpr int kFilial = 7;
constexpr int kProduto = 100;
// Agreement company: inserted into clicnv beside the customer and given to the header's Empresa as
// text.
constexpr int kEmpresa = 3;
// Above the 32-bit maximum of 2147483647, so the customer code needs qint64; Capa passes it on as
// text and Cadastros writes it to both cli_codigo and cnv_cliente.
constexpr qint64 kCliente = 5000000123;

// Host parameters of the sale side, series switch as asked, KV7 off.
inline void Parametros(bool serieNaChave) {
    mrqtest::useDatabase();
    ParametrosHost::Definir(ParametroHost::SerieNaChave, serieNaChave ? "1" : "0");
    // Each switch in this list is forced to "0", so a test sees the same behaviour whatever a
    // previous test left in the parameters.
    for (ParametroHost p :
         {ParametroHost::ChaveLongaFPC, ParametroHost::IntegracaoKV7, ParametroHost::VendedorPorItem,
          ParametroHost::CaixaOffLine, ParametroHost::ChaveEstatisticaVenda})
        ParametrosHost::Definir(p, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::FilialLogada, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, QStringLiteral("JOSÉ"));
}

// The product, its type and the customer with `pontos` points.
inline void Cadastros(int pontos = 0) {
    // Emptied first so the inserts below cannot collide with rows a previous test left; cadclidep,
    // cadbai and carcidreg are emptied but not refilled.
    mrqtest::clearTables({"esttdp", "estcad", "cadcli", "clicnv", "cadclidep", "cadbai", "carcidreg"});
    // Two products share product type 1: kProduto and code 200, a delivery fee with an empty
    // presentation; %2 appears twice so the customer row and its agreement row carry the same
    // code.
    mrqtest::execSql(
        QStringLiteral("insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 5);"
                       "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, "
                       "cad_tipo_produto) values (%1, '7891000100103', 'DIPIRONA', '500MG', 1),"
                       " (200, '7890000000200', 'TAXA DE ENTREGA', '', 1);"
                       "insert into cadcli (cli_codigo, cli_nome, cli_pontuacao) values (%2, 'MARIA', %3);"
                       "insert into clicnv (cnv_cliente, cnv_empresa) values (%2, %4);")
            .arg(kProduto)
            .arg(kCliente)
            .arg(pontos)
            .arg(kEmpresa));
}

inline TReg_CapaVenda Capa(TOperacaoVenda op, int nota, const QString& serie = QStringLiteral("1")) {
    TReg_CapaVenda c;
    // Defaults come from Init_RegistroCapa first, so every field not assigned below keeps the
    // class's initial value.
    TClass_Venda::Init_RegistroCapa(c);
    c.FG = kFilial;
    c.Operacao = op;
    c.Nota = nota;
    c.Serie = serie;
    c.Vendedor = 33;
    c.Empresa = QString::number(kEmpresa);
    c.Cliente = QString::number(kCliente);
    c.DataEmissao = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
    c.NaturezaOperacao = 5102;
    c.ValorNota = Currency::fromRaw(1234500);
    c.DescontoPromocao = Currency::fromInteger(1);
    c.Hora = QStringLiteral("14:25:36");
    c.Gerente = 44;
    c.SomaCMV = Currency::fromInteger(20);
    c.SomaCMVContabil = Currency::fromRaw(201234);
    // The ECF series holds a single quote and a backslash, so any write of this header has to
    // carry both characters through unchanged.
    c.SerieECF = QStringLiteral("ECF'01\\");
    // Each of the five ICMS slots gets values offset by its index, so a slot stored in the wrong
    // position shows up as a mismatch.
    for (int i = 0; i < 5; ++i) {
        c.BaseICMS[i] = Currency::fromInteger(100 + i);
        c.ValorICMS[i] = Currency::fromInteger(10 + i);
        c.PercICMS[i] = Currency::fromRaw(120000 + i * 10000);
    }
    c.CondicaoPgto = 2;
    c.COO = 778;
    c.SubTipo = TOperVenda::Oper5;
    return c;
}

inline TReg_ItemVenda Item(TOperacaoVenda op, int nota, int seq) {
    TReg_ItemVenda i;
    i.Produto = kProduto;
    i.VendedorItem = 33;
    // The item kind is the numeric kind of the operation, so an item built with the same op and
    // nota matches a header from Capa.
    i.Tipo = TClass_Venda::Get_NumTipo(op);
    i.Nota = nota;
    i.Sequencia = seq;
    i.Quantidade = 3;
    i.ValorTotal = Currency::fromInteger(30);
    i.ValorDesconto = Currency::fromInteger(3);
    i.PercDesconto = Currency::fromInteger(10);
    i.PrecoUnitario = Currency::fromInteger(10);
    i.CMV = Currency::fromRaw(151234);
    i.Comissao = Currency::fromRaw(12500);
    i.TipoProduto = Currency::fromInteger(1);
    i.Laboratorio = 12;
    i.Tributacao = QStringLiteral("1");
    i.TipoDesconto = 2;
    // Longer than forty characters.
    i.Descricao = QStringLiteral("DIPIRONA 500MG COM UM NOME BEM COMPRIDO QUE PASSA DE QUARENTA");
    i.GrupoPrincipal = 5;
    return i;
}

}  // namespace vendateste
