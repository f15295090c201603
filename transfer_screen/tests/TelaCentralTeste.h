#pragma once
// The screen on the demo chain with the services the payments folder gives it (TelaDemo), and the
// same with the chain's central numbering server running for the suite (TelaCentral): a posting
// run asks the central server whether each note number is free.

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QTest>
#include <initializer_list>
#include <memory>

#include "documents/uClass_Venda.h"
#include "fiscal/tests/ProgramaNFeTeste.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "platform/services/central/ServidorCentralSeq.h"
#include "testing/DialogoModal.h"
#include "transfer_screen/tests/TelaItens.h"
#include "transfer_screen/ui/ProvedorServicosTela.h"

namespace mrqtest {

class TelaDemo : public TelaItens {
protected:
    // The screen's services, the item chain's demo and then the suite's own demo files.
    static void PrepararDemo(std::initializer_list<const char*> arquivos) {
        Preencher_ServicosLancamento(Servicos_Lancamento());
        TelaItens::SetUpTestSuite();
        carregarDemo(arquivos);
    }
    static QString q(const QString& sql) { return queryValue(sql); }
    // The sale chooser's pre-sale of a return of the demo's sale 500.
    static constexpr int kPreVendaRetorno = 900;
    static QString chaveVenda500(TOperacaoVenda kind = TOperacaoVenda::VendaFormularioM1) {
        TReg_ChaveVenda v;
        v.FG = 1;
        v.Operacao = kind;
        v.Nota = 500;
        v.Serie = "--";
        return TClass_Venda::Get_ChaveNota(v);
    }
    // What the chooser leaves behind when the user picks sale 500 and its two items: the pre-sale
    // (customer 2 of agreement 9000, seller 2; two dipyrone of lot DP2401A with 0.20 off, one
    // sunscreen) and the selection file.
    static void escolherVenda500(const QString& preVenda = QString::number(kPreVendaRetorno)) {
        const int tipoPre = TClass_Venda::Get_NumTipo(TOperacaoVenda::PreVenda);
        execSql(QString("delete from estped where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno));
        execSql(QString("delete from estped1 where ped_fg=1 and ped_pedido=%1").arg(kPreVendaRetorno));
        execSql(QString("delete from lotmov where mov_fg=1 and mov_nota=%1").arg(kPreVendaRetorno));
        execSql(
            QString("insert into estped (ped_fg, ped_pedido, ped_tipo_lcto, ped_empresa, ped_cod_cliente, "
                    "ped_dt_emissao, ped_cod_vend, ped_vlr_nota) values (1, %1, 0, 9000, 2, '2026-12-01', 2, "
                    "41.00)")
                .arg(kPreVendaRetorno));
        execSql(
            QString(
                "insert into estped1 (ped_fg, ped_pedido, ped_seq, ped_codigo, ped_preco_venda, ped_qtde, "
                "ped_vlr_total, ped_vlr_descto, ped_perc_desc, ped_cod_vend) values "
                "(1, %1, 1, 1001, 3.10, 2, 6.20, 0.20, 3.23, 2), (1, %1, 2, 1004, 35.00, 1, 35.00, 0, 0, 2)")
                .arg(kPreVendaRetorno));
        execSql(
            QString("insert into lotmov (mov_fg, mov_base_oper, mov_nota, mov_tipo, mov_serie, mov_codigo, "
                    "mov_seq_in_nf, mov_lote, mov_vcto, mov_qtde_lote) values "
                    "(1, 0, %1, %2, '01', 1001, 1, 'DP2401A', '2027-06-30', 2)")
                .arg(kPreVendaRetorno)
                .arg(tipoPre));
        escreverPrograma("selecao_venda.txt", preVenda + "\n" + chaveVenda500() + "\n1,2\n\n5102,5405\n");
    }
    // A line scanned on a losses note: its reason is chosen on the reason page (`passos` up or
    // down from "Vencimento", then Enter).
    static void biparPerda(TFMRQ415& f, const QString& codigo, int passos) {
        mrqtest::conduzirModal<QDialog>(
            [passos](QDialog* d) {
                auto* box = d->findChild<QComboBox*>("boxMotivoPerda");
                ASSERT_NE(box, nullptr);
                for (int i = 0; i < std::abs(passos); ++i)
                    QTest::keyClick(box, passos < 0 ? Qt::Key_Up : Qt::Key_Down);
                QTest::keyClick(box, Qt::Key_Return);
            },
            [&] { bipar(f, codigo); });
    }
    static QString logHost() {
        QFile f(Host_ArquivoLog());
        return f.open(QIODevice::ReadOnly) ? Win1252::decode(f.readAll()) : QString();
    }
};

class TelaCentral : public TelaDemo {
protected:
    // The central server lives for one suite; a suite calls this from its SetUpTestSuite.
    static void IniciarCentral() {
        central_ = std::make_unique<mrqservices::ServidorCentralSeq>();
        ASSERT_GT(central_->iniciar(), 0);
    }
    static void TearDownTestSuite() { central_.reset(); }
    void SetUp() override {
        TelaItens::SetUp();
        ParametrosHost::Definir(P::EnderecoServidorCentral,
                                QStringLiteral("http://127.0.0.1:%1/seq/").arg(central_->porta()));
        ParametrosHost::Definir(P::NotaModelo1Padrao, "0");
        QFile::remove(Host_ArquivoLog());
        // An M1 note is handed to the note-printing module after the run.
        instalarModulo("MRQ445P", "0\n");
    }

    // Branch 1 issues NF-e with the A1 of the NF-e program stored as its certificate, against the
    // SEFAZ stand-in; `baseHomologacao` marks the database as a homologation database (without the
    // mark the branch's homologation configuration is not live yet).
    static programanfe::Programa& configurarNFe(bool baseHomologacao) {
        programanfe::Programa& p = programanfe::Preparar("demo-a1");
        p.sefaz->cenario(mrqservices::CenarioSefaz{});
        const QDate hoje = QDate::currentDate();
        mrqtest::execSql(
            "delete from parnfe where nfe_fg=1; delete from parnfe1 where nfe_fg=1; delete from resptecnico; "
            "delete from csrtuf; delete from certificadodigital; delete from nfelct; delete from "
            "nfestatussefaz");
        carregarDemo({"08_fiscal_nfe.sql"});
        // The model the demo's NF-e series names (its id is the model's number).
        mrqtest::execSql(
            "insert ignore into parmodnf (mod_id, mod_tipo_documento, mod_descricao, mod_modelo_livro, "
            "mod_especie_livro, "
            "mod_modelo_sintegra, mod_modelo_sped) values (55, 1, 'NF-e 55', '55', 'NFE', '55', '55')");
        mrqtest::execSql(
            QString("update parnfe set nfe_nserie_certificado='%1', nfe_emissao_certificado='%2', "
                    "nfe_validade_certificado='%3', nfe_timeout=5000 where nfe_fg=1; "
                    "insert into certificadodigital (cd_fg, cd_cnpj_base, cd_tipo_certificado, "
                    "cd_nome_arquivo, cd_numero_serie, cd_senha, cd_dt_emissao, cd_dt_validade, "
                    "cd_md5_certificado, cd_dados_certificado) select 0, '11222333', 0, 'cd_%1.pfx', "
                    "'%1', nfe_senha_certificado, '%2', '%3', '%4', '' from parnfe where nfe_fg=1")
                .arg(p.serie, hoje.addDays(-2).toString(Qt::ISODate), hoje.addDays(365).toString(Qt::ISODate),
                     GetMD5File(p.arquivoA1)));
        if (baseHomologacao)
            mrqtest::execSql(
                "insert into parkey (key_fg, key_usuario, key_session, key_key) values (0, "
                "'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE', 'HOMOLOGACAOSEFAZNFE')");
        return p;
    }
    // The branch back to paper when the test ends, whatever happened in it.
    struct SemNFe {
        ~SemNFe() {
            ParametrosHost::Definir(ParametroHost::SerieNaChave, "0");
            mrqtest::execSql(
                "delete from parkey where key_usuario='HOMOLOGACAOSEFAZNFE'; delete from parnfe where "
                "nfe_fg=1");
        }
    };

    static inline std::unique_ptr<mrqservices::ServidorCentralSeq> central_;
};

}  // namespace mrqtest
