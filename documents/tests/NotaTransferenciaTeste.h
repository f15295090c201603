#pragma once
// A whole transfer posting for the tests that break it: the number under its counter's lock, the
// header, an item with its tax row, the information and carrier rows, the stock of the item with
// its ledger, audit row and integrity marks, and the counter advanced; all in one transaction.
// Also a stock posting alone, and a snapshot of every table to show that a failed posting left
// nothing behind.

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>

#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "framework/UtilDLL_Log.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "products/uClass_Produto.h"
#include "testing/TestEnvironment.h"

namespace notateste {

constexpr int kFilial = 7;
constexpr int kProduto = 100;
constexpr int kEstoqueInicial = 100000;

// The product with its branch row, and the host parameters of the posting (no central-server
// check: state switch 24 is on). Counter rows are left to the posting.
inline void PreparaBase(bool serieNaChave) {
    mrqtest::useDatabase();
    mrqtest::execSql(
        QStringLiteral(
            "insert into esttdp (tdp_tipo_produto, tdp_grupo_principal) values (1, 1);"
            "insert into estcad (cad_codigo, cad_cod_barra, cad_descricao, cad_tipo_produto) values"
            " (%1, '7891000100103', 'DIPIRONA 500MG', 1);"
            "insert into ligaux (aux_codigo, aux_tipo, aux_auxiliar) values (%1, 0, 1);"
            "insert into estcad1 (cad_fg, cad_codigo, cad_qtde_estoque, cad_pcusto, cad_pconsumo, "
            "cad_pfabrica,"
            " cad_custo_medio, cad_custo_contabil, cad_custo_medio_contabil, cad_data_vecto, cad_id_pis,"
            " cad_id_cofins, cad_tributacao) values"
            " (%2, %1, %3, 3.10, 6.99, 5.20, 10, 9.5, 10, '06/2027', 3, 4, 1);")
            .arg(kProduto)
            .arg(kFilial)
            .arg(kEstoqueInicial));
    QFile ini(mrqtest::programFolder() + QStringLiteral("/dk_cmyf.ini"));
    if (ini.open(QIODevice::Append)) ini.write("\r\n[Estado]\r\n24=1\r\n");
    ini.close();
    Host_Configurar(mrqtest::programFolder());
    ParametrosHost::Definir(ParametroHost::SerieNaChave, serieNaChave ? "1" : "0");
    for (ParametroHost p : {ParametroHost::ChaveLongaFPC, ParametroHost::IntegracaoKV7,
                            ParametroHost::ChaveLongaRazao, ParametroHost::VersaoBanco})
        ParametrosHost::Definir(p, QStringLiteral("0"));
    ParametrosHost::Definir(ParametroHost::VersaoBanco, QString());
    ParametrosHost::Definir(ParametroHost::FilialLogada, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::FilialFisica, QString::number(kFilial));
    ParametrosHost::Definir(ParametroHost::UsuarioLogado, QStringLiteral("JOSÉ"));
}

// The audit rows take a fixed moment. The server clock is read at most once a second, so whether
// a posting reads it would hang on the time since the last posting; the tests that break each
// statement in turn need the same statements every time. Off again with RelogioDoServidor().
inline void RelogioFixo() {
    UtilDLL::SetRelogioLog([](int, int) {
        return UtilDLL::MomentoLog{QDate(2026, 12, 10), QTime(14, 25, 36)};
    });
}
inline void RelogioDoServidor() {
    UtilDLL::SetRelogioLog(nullptr);
}

// What a screen holds between postings: its business objects, kept from one posting to the next.
class Lancador {
public:
    explicit Lancador(QString serie) : serie_(std::move(serie)) {}

    // Posts one note; answers its number. Raises what stopped it (a status becomes an Exception).
    int Nota() {
        using T = TipoOperacaoTransf;
        QString st;
        TClass_Filial* filial = transferencia_.isSerieNaChave() ? &filial_ : nullptr;
        const int numero =
            transferencia_.Get_SequenciaLcto_NoTransaction(kFilial, T::Transferencia, filial, serie_);
        transferencia_.Set_SequenciaLcto_NoTransaction(kFilial, T::Transferencia, st, filial, serie_,
                                                       numero + 1);
        confere(st);
        const TReg_ESTLCT1t c = capa(numero);
        transferencia_.Lancar_CapaNota_Fiscal(c, st);
        confere(st);
        TReg_ESTLCT2t item;
        static_cast<TReg_ChaveTransf&>(item) = c;
        item.Sequencia = 1;
        item.Produto = kProduto;
        item.Quantidade = 2;
        item.ValorTotal = Currency::fromInteger(14);
        item.PrecoVenda = Currency::fromInteger(7);
        item.CMV = Currency::fromInteger(10);
        item.TipoProduto = Currency::fromInteger(1);
        item.Tributacao = QStringLiteral("1");
        transferencia_.Lancar_ItensNota_Fiscal(c, item, st);
        confere(st);
        TReg_ESTLCT3t imposto;
        static_cast<TReg_ChaveTransf&>(imposto) = c;
        imposto.Sequencia = 1;
        imposto.CFOP = QStringLiteral("5152");
        imposto.ValorCredSimples = Currency::fromInteger(1);
        imposto.CodigoInformacao = 9;
        transferencia_.Lancar_InfoImposto_Nota_Fiscal(c, imposto, st);
        confere(st);
        transferencia_.Lancar_Info_TRNINF1(
            {kFilial, T::Transferencia, numero, 0, c.Serie, QStringLiteral("ligação")}, st);
        confere(st);
        TReg_TRANSPLCT transp;
        TReg_TRANSPLCT1 carga;
        TClass_Transferencia::Init_Registros_TRANSPLCT(transp, carga);
        transp.Chave = carga.Chave = QStringLiteral("T%1S%2").arg(numero).arg(serie_);
        carga.FG = kFilial;
        carga.Nota = numero;
        carga.Serie = c.Serie;
        carga.Tipo = T::Transferencia;
        carga.BaseOperacao = 2;
        transferencia_.Lancar_Info_TRANSPLCT1(transp, carga, st);
        confere(st);
        Estoque(item.Quantidade, QString::number(numero));
        return numero;
    }

    // Takes `quantidade` of the product out of the branch's stock, with its ledger and audit rows.
    void Estoque(int quantidade, const QString& documento) {
        TReg_ESTRAZ r;
        r.FG = kFilial;
        r.Codigo = kProduto;
        r.Hora = QStringLiteral("14:25:36");
        r.Documento = documento;
        r.Operacao = OperacaoEstoque::Transferencia;
        r.NatOper = 5152;
        r.Vendedor = 33;
        r.CliForn = QStringLiteral("22");
        r.VlrUnit = Currency::fromInteger(7);
        r.Sinal = 0;
        r.Data = QDateTime(QDate(2026, 12, 10), QTime(14, 25, 36));
        r.Serie = serie_;
        QString st;
        produto_.Processar_Quantidade(quantidade, r, 1, true, st);
        confere(st);
    }

private:
    static void confere(const QString& status) {
        if (!status.isEmpty()) throw Exception(status);
    }
    TReg_ESTLCT1t capa(int numero) const {
        TReg_ESTLCT1t c;
        TClass_Transferencia::Init_RegistroCapa(c);
        c.FG = kFilial;
        c.Tipo = TipoOperacaoTransf::Transferencia;
        c.Nota = numero;
        c.Serie = transferencia_.isSerieNaChave() ? serie_ : QStringLiteral("--");
        c.Vendedor = 33;
        c.Empresa = QStringLiteral("1");
        c.Cliente = QStringLiteral("5000000123");
        c.DataEmissao = QDateTime(QDate(2026, 12, 10), QTime(0, 0));
        c.NaturezaOperacao = 5152;
        c.ValorNota = Currency::fromInteger(14);
        c.Usuario = QStringLiteral("JOSÉ");
        c.Hora = QStringLiteral("14:25:36");
        c.FGOrigem = kFilial;
        return c;
    }

    QString serie_;
    TClass_Transferencia transferencia_{1};
    TClass_Filial filial_{3};
    TClass_Produto produto_{2};
};

// Runs a posting as the screen does: "" when it was committed, else the message shown.
inline QString Posta(const std::function<void()>& lancamento, int tentativas = 1) {
    try {
        Executar_Transacao(lancamento, tentativas);
        return QString();
    } catch (const std::exception& e) {
        const QString msg = QString::fromUtf8(e.what());
        return msg.isEmpty() ? QStringLiteral("falha sem mensagem") : msg;
    }
}

// The transfer counter of branch 7 after the postings.
inline QString Contador() {
    return mrqtest::queryValue("select seq_ult_transf from scfseq2 where seq_fg=7");
}

// What the whole postings of notes 1 to `numero` leave: one row of note `numero` in each table of
// the posting, two audit rows per note, and stock and ledger in agreement.
inline void NotaCompleta(int numero) {
    const QString n = QString::number(numero);
    EXPECT_EQ(Contador(), QString::number(numero + 1));
    const QList<QPair<const char*, const char*>> linhas = {
        {"estlct1t", "lct_nota"},  {"estlct2t", "lct_nota"},          {"estlct3t", "lct_nota"},
        {"trninf1", "trn_nota"},   {"estlctcredsimples", "lct_nota"}, {"trninf2", "trn_nota"},
        {"transplct1", "lct_nota"}};
    for (const auto& [tabela, coluna] : linhas)
        EXPECT_EQ(mrqtest::queryValue(QStringLiteral("select count(*) from %1 where %2=%3")
                                          .arg(QLatin1String(tabela), QLatin1String(coluna), n)),
                  "1")
            << tabela << " of note " << numero;
    EXPECT_EQ(mrqtest::queryValue("select count(*) from estraz where raz_documento='" + n + "'"), "1");
    EXPECT_EQ(mrqtest::queryValue("select count(*) from scflog"), QString::number(2 * numero));
    EXPECT_EQ(mrqtest::queryValue(
                  "select (select cad_qtde_estoque from estcad1 where cad_fg=7 and cad_codigo=100) + "
                  "(select ifnull(sum(raz_quantidade),0) from estraz where raz_fg=7 and raz_codigo=100)"),
              QString::number(kEstoqueInicial));
}

// A checksum of the rows of every table of the database, as another connection sees them (views
// are left out: their tables are in). One CHECKSUM TABLE reads them all at a fifth of the server's
// time that a select per table took: walks take two of these per statement failed.
inline QMap<QString, QString> Retrato() {
    const QStringList tabelas = mrqtest::queryColumn(
        "select concat('`', table_name, '`') from information_schema.tables where table_schema=database() "
        "and table_type='BASE TABLE' order by table_name");
    // No tables would make the next statement empty: say so instead of the server's syntax error.
    if (tabelas.isEmpty()) throw std::runtime_error("Retrato: the database " +
                                                    mrqtest::databaseName().toStdString() + " shows no tables");
    QMap<QString, QString> r;
    for (const QStringList& linha : mrqtest::queryRows("checksum table " + tabelas.join(u',')))
        r.insert(linha.value(0).section(u'.', 1), linha.value(1));
    return r;
}

// What failing each statement of a posting in turn found: the statements the posting sends, the
// first words of those whose failure was absorbed (the posting went through all the same), and how
// many failures came after a commit of the posting itself.
struct FalhasEmSequencia {
    int Comandos = 0;
    QStringList Absorvidas;
    int Parciais = 0;
};

// Fails each statement of `postar` in turn through the host's fault switch, until a run sends fewer
// statements than the target and posts whole. After each failure no transaction is open and every
// table is as it was; a run that posted all the same is handed to `absorvida`, which undoes it. A
// posting that commits a part of itself before its end gives `parcial`: it is handed each failure's
// status and answers true when the failure came after such a commit (having checked what stayed);
// the tables are then not compared.
// `armar` sets the failure of the n-th statement from now on and answers, given 0, what was left of
// it (Host_FalharComando: a server error; Host_PerderResposta: the answer lost with the connection).
inline FalhasEmSequencia FalharCadaComando(const std::function<QString()>& postar,
                                           const std::function<void()>& absorvida,
                                           const std::function<bool(const QString& status)>& parcial = {},
                                           const std::function<int(int)>& armar = Host_FalharComando) {
    FalhasEmSequencia r;
    for (int alvo = 1; alvo < 1000; ++alvo) {
        const QMap<QString, QString> antes = Retrato();
        QStringList enviados;
        Host_SetGanchoComando([&](const Host_Comando& c) { enviados << c.texto(); });
        armar(alvo);
        QString status;
        try {
            status = postar();
        } catch (const std::exception& e) {
            status = QString::fromUtf8(e.what());
        }
        Host_SetGanchoComando({});
        if (armar(0) > 0) {
            EXPECT_EQ(status, "");
            r.Comandos = alvo - 1;
            return r;
        }
        SCOPED_TRACE("statement " + std::to_string(alvo));
        EXPECT_FALSE(Em_Transacao());
        if (status.isEmpty()) {
            r.Absorvidas << enviados.value(alvo - 1).section(u' ', 0, 2);
            absorvida();
            continue;
        }
        if (parcial && parcial(status)) {
            ++r.Parciais;
            continue;
        }
        EXPECT_EQ(Retrato(), antes);
    }
    ADD_FAILURE() << "a posting that never ends";
    return r;
}

}  // namespace notateste
