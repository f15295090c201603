#pragma once
// An entry note for the tests of the entry side: the product it carries, the host parameters, a
// header with every field set, an item and its taxes, and the rows of every table an entry posting
// touches, read as text so that a test compares them whole.

#include <QString>
#include <QStringList>

#include "documents/uClass_Compra.h"
#include "framework/ParametrosHost.h"
#include "platform/host/dk_cmyf.h"
#include "testing/TestEnvironment.h"

namespace notacompra {

constexpr int kFilial = 7;
constexpr int kFornecedor = 500;
constexpr int kProduto = 100;
constexpr int kNota = 4321;

// Tables an entry posting writes.
inline const QStringList kTabelas = {
    "estlct1c",     "estlct4c",        "estlct2c",       "estlct3c",       "estlct6c",
    "estfracaolct", "cprinf1",         "cprinf2",        "cprinf2aux",     "estlctcredsimples",
    "nsu_to_key",   "nsu_pendence",    "ppakey",         "scfseq",         "scfseq2",
    "trninf1",      "lotmov",          "lctcfop",        "lcticms",        "lctfcp",
    "lcticmsst",    "lctfcpst",        "lcticmsisencao", "lctdesoneracao", "nfelct1",
    "lctpc",        "nfelctterceiros", "scfseq3"};

// The product (with its branch row) and the host parameters; every posting table emptied.
inline void PreparaBase() {
    mrqtest::useDatabase();
    static bool produto = false;
    if (!produto) {
        mrqtest::execSql(QStringLiteral(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_apresentacao, "
            "cad_tipo_produto, "
            "cad_laboratorio) values (100, '7891000100103', 'DIPIRONA 500MG', 'CX 10', 1, 31),"
            " (101, '7891000100110', 'AMOXICILINA', 'CX 12', 1, 32);"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque) values (7, 100, 10), (7, 101, 10);"));
        mrqtest::execSql(
            QStringLiteral("create database if not exists replic; create table if not exists "
                           "replic.querygerada (qry_id int not "
                           "null default 0, qry_fg varchar(10), qry_query text, qry_data datetime, "
                           "qry_situacao int, qry_status "
                           "char(1)) engine=InnoDB"));
        produto = true;
    }
    mrqtest::clearTables(kTabelas);
    for (ParametroHost p :
         {ParametroHost::SerieTresCaracteres, ParametroHost::IntegracaoKV7, ParametroHost::SerieNaChave})
        ParametrosHost::Definir(p, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::FilialLogada, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, QStringLiteral("JOSÉ"));
}

// A header with every field set (values that show a column swap).
inline TReg_ESTLCT1c Capa(TOperacaoCompra tipo = TOperacaoCompra::Compra, int nota = kNota) {
    TReg_ESTLCT1c c;
    TClass_Compra::Init_RegistroCapa(c);
    c.FG = kFilial;
    c.Tipo = tipo;
    c.Nota = nota;
    c.Fornecedor = kFornecedor;
    c.Serie = QStringLiteral("1");
    c.DataLancamento = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
    c.DataEmissaoNF = QDateTime(QDate(2026, 12, 8), QTime(0, 0));
    c.NaturezaOperacao = 1102;
    c.ValorNota = Currency::fromRaw(1234500);
    c.Desconto = Currency::fromInteger(10);
    c.BaseICMS = Currency::fromInteger(100);
    c.ValorICMS = Currency::fromInteger(18);
    c.PercICMS = Currency::fromInteger(18);
    c.ValorIsento = Currency::fromInteger(3);
    c.BaseICMSRetido = Currency::fromInteger(40);
    c.ValorICMSRetido = Currency::fromInteger(4);
    c.ModalidadePgto = 2;
    c.Duplicata = QStringLiteral("DUP-9 d'Água");
    c.Usuario = QStringLiteral("JOÃO");
    c.Hora = QStringLiteral("10:04:09");
    c.Grupo = 5;
    c.Conta = 51;
    c.TD = 6;
    c.LP = 3;
    c.FGOrigem = 12;
    c.DespesasAcessorias = Currency::fromRaw(15000);
    c.ValorFrete = Currency::fromRaw(25000);
    c.TipoFrete = 2;
    c.ValorSeguro = Currency::fromRaw(35000);
    c.ValorServico = Currency::fromRaw(45000);
    c.DespesasFinanceiras = Currency::fromRaw(55000);
    c.ValorIPI = Currency::fromRaw(12345);
    c.ValorRepasse = Currency::fromRaw(65000);
    c.ValorItens = Currency::fromInteger(120);
    c.Conferido = 1;
    c.IndiceFornecedor = 4;
    c.Modelo = QStringLiteral("55");
    c.ChaveNFe = QStringLiteral(" 35261212345678000190550010000043211000043210 ");
    c.DataEscrituracao = QDateTime(QDate(2026, 12, 11), QTime(0, 0));
    c.DesoneracaoTotalNF = 1;
    c.OrigemLcto = 2;
    c.BCICMSTotal = Currency::fromInteger(100);
    c.ValorICMSTotal = Currency::fromInteger(18);
    c.ValorTotalDesoneracao = Currency::fromRaw(25000);
    c.BCFCPTotal = Currency::fromInteger(100);
    c.FCPTotal = Currency::fromInteger(2);
    c.FCPSTTotal = Currency::fromInteger(1);
    c.BCICMSSTRetidoAnt = Currency::fromInteger(7);
    c.ICMSSTRetidoAnt = Currency::fromInteger(8);
    c.BCFCPSTRetidoAnt = Currency::fromInteger(9);
    c.FCPSTRetidoAnt = Currency::fromInteger(11);
    c.ValorTotalBrutoProd = Currency::fromInteger(130);
    c.ValorImpostoImportacao = Currency::fromInteger(13);
    c.ValorTotalIPI = Currency::fromInteger(14);
    c.ValorIPIDevolvido = Currency::fromInteger(15);
    c.InfoComplementar = QString(300, QLatin1Char('x')) + QStringLiteral(" fim");
    return c;
}

inline TReg_ESTLCT2c Item(int sequencia = 1, int produto = kProduto) {
    TReg_ESTLCT2c i;
    i.Produto = produto;
    i.ProdutoFornecedor = 9000 + sequencia;
    i.Sequencia = sequencia;
    i.Quantidade = 12;
    i.ValorTotal = Currency::fromRaw(604500);
    i.ValorDesconto = Currency::fromInteger(6);
    i.PercDesconto = Currency::fromRaw(9900);
    i.TipoProduto = Currency::fromInteger(1);
    i.Laboratorio = 31;
    i.Tributacao = QStringLiteral("1");
    i.Lote = QStringLiteral("L2026");
    i.CFOP = 1102;
    i.QtdeLancada = 1;
    i.FracaoLancada = 12;
    i.TipoFracao = 2;
    return i;
}

inline TReg_ESTLCT3c Tributo(const TReg_ESTLCT1c& capa, int sequencia = 1) {
    TReg_ESTLCT3c t;
    static_cast<TReg_ChaveCompra&>(t) = capa;
    t.Sequencia = sequencia;
    t.CodTributacao = 1;
    t.TipoTributacao = 2;
    t.OrigemMercadoria = 0;
    t.CST = 2;
    t.BaseICMS = Currency::fromInteger(100);
    t.AliqICMS = Currency::fromInteger(18);
    t.ValorICMS = Currency::fromInteger(18);
    t.AliqFCP = Currency::fromInteger(2);
    t.ValorFCP = Currency::fromInteger(2);
    t.BaseST = Currency::fromInteger(40);
    t.ValorST = Currency::fromInteger(4);
    t.ValorFCPST = Currency::fromRaw(5000);
    t.ValorRetido = Currency::fromRaw(12345);
    t.BaseCOFINS = Currency::fromInteger(100);
    t.AliqCOFINS = Currency::fromRaw(76000);
    t.CSTCOFINS = 50;
    t.BasePIS = Currency::fromInteger(100);
    t.AliqPIS = Currency::fromRaw(16500);
    t.CSTPIS = 50;
    t.ValorFrete = Currency::fromRaw(11000);
    t.ValorGNRE = Currency::fromRaw(2500);
    t.AliqCredSimples = Currency::fromRaw(12500);
    t.ValorCredSimples = Currency::fromRaw(7500);
    t.Informacao3 = 77;
    return t;
}

// Every row of a table as "col|col|..." lines in key order.
inline QStringList Linhas(const QString& tabela) {
    const QString colunas = mrqtest::queryValue(
        "select group_concat(concat('ifnull(`', column_name, '`, ''<null>'')') order by ordinal_position) "
        "from "
        "information_schema.columns where table_schema=database() and table_name='" +
        tabela + "'");
    return mrqtest::queryColumn("select concat_ws('|', " + colunas + ") from " + tabela + " order by 1");
}

inline void Confere(const QString& status) {
    if (!status.isEmpty()) throw Exception(status);
}

}  // namespace notacompra
