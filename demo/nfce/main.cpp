// The demo NFC-e of scripts/run: a homologation sale of branch 1 of the demo chain (three items, paid
// in cash and by cheque) taken through the posting run's NFC-e stage: its payment rows and NFC-e
// record stored, the document built, signed and validated by the NFC-e engine, committed, sent to
// the SEFAZ stand-in on loopback and authorised, and its DANFE NFC-e printed by the printing library
// of the terminal's thermal printer, whose PDF and picture are copied to the folder given.
//   mrq_demo_nfce OUTPUT_FOLDER   (MRQ415_SOURCE_DIR, MRQ415_BUILD_DIR, MRQ415_DB_SOCKET set)
// It works on a scratch database of its own and leaves the demo database as it was.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <memory>

#include "consumer_fiscal/tests/NFCeEnvioTeste.h"
#include "consumer_fiscal/uClass_NFCe.h"
#include "documents/NotaLancada.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "testing/TestEnvironment.h"
#include "transfer_screen/EmissorNFCe.h"

namespace {

using P = ParametroHost;

constexpr int kNota = 1;

// The sale as the posting run stores it: three items of the demo's products to customer 1002.
TReg_CapaVenda gravarVenda() {
    const QDateTime agora = QDateTime::currentDateTime();
    const QString chave = QStringLiteral("1, 16, %1, '800'").arg(kNota);
    mrqtest::execSql(
        QStringLiteral(
            "insert into estlct1v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_empresa, lct_cod_cliente, "
            "lct_dt_emissao, lct_hora, lct_nat_oper, lct_vlr_nota, lct_cond_pgto, lct_tele_entrega, "
            "lct_duplicata) values (%1, 10, 1002, '%2', '%3', 5102, 61.48, 0, '0', ''); "
            "insert into estlct2v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo, lct_qtde, "
            "lct_vlr_total, lct_vlr_descto) values (%1, 1, 1004, 1, 35.00, 0), (%1, 2, 1001, 2, 13.98, 0), "
            "(%1, 3, 1005, 1, 12.50, 0); "
            "insert into estlct3v (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_tipo_tributacao, "
            "lct_cfop, lct_cst, lct_origem_merc, lct_base_icms, lct_aliq_icms, lct_vlr_icms, lct_pis_cst, "
            "lct_pis_base, lct_pis_aliq, lct_cofins_cst, lct_cofins_base, lct_cofins_aliq) values "
            "(%1, 1, 0, 5102, '00', 0, 35.00, 18, 6.30, 1, 35.00, 1.65, 1, 35.00, 7.6), "
            "(%1, 2, 0, 5102, '00', 0, 13.98, 18, 2.52, 1, 13.98, 1.65, 1, 13.98, 7.6), "
            "(%1, 3, 0, 5102, '00', 0, 12.50, 18, 2.25, 1, 12.50, 1.65, 1, 12.50, 7.6)")
            .arg(chave, agora.date().toString(Qt::ISODate), agora.time().toString("hh:mm:ss")));
    TReg_CapaVenda c;
    c.FG = 1;
    c.Operacao = TOperacaoVenda::HomologacaoNFCe;
    c.Nota = kNota;
    c.Serie = "800";
    c.Empresa = "10";
    c.Cliente = "1002";
    c.DataEmissao = agora;
    c.Hora = agora.time().toString("hh:mm:ss");
    c.ValorNota = Currency::fromDbText(QStringLiteral("61.48"));
    return c;
}

// The terminal's thermal printer: the printing library 001 of the program folder on a file port.
void prepararImpressora() {
    const QString pasta = mrqtest::programFolder();
    const QString destino = QDir(pasta).filePath("QuorIMP001.so");
    QFile::remove(destino);
    QFile::copy(qEnvironmentVariable("MRQ415_BUILD_DIR") + "/program/QuorIMP001.so", destino);
    for (P p : {P::EnderecoImpressoraTermica, P::TraceImpressoraTermica, P::HandleBibliotecaImpressora,
                P::BibliotecaImpressoraDoHost})
        ParametrosHost::Definir(p, QString());
    ParametrosHost::Definir(P::ImpressoraTermica, "TERMICA CAIXA 1");
    ParametrosHost::Definir(P::BibliotecaImpressoraTermica, "1");
    ParametrosHost::Definir(P::PortaImpressoraTermica, "arquivo:" + QDir(pasta).filePath("danfe_nfce.bin"));
}

std::unique_ptr<TEmissorNFCe> emissor(const TReg_CapaVenda& capa) {
    TContextoNFCe ctx;
    ctx.Tela = "FMRQ415";
    ctx.Filial = 1;
    ctx.Usuario = "DEMO";
    ctx.Disponibilidade = "0";  // complete print
    ctx.ModeloEmissao = "0";    // on-line
    const Currency dinheiro = Currency::fromInteger(30);
    ctx.Pagamentos = {dinheiro, Currency(), capa.ValorNota - dinheiro, Currency()};
    ctx.NomeCliente = "JOSE PEREIRA";
    ctx.CPFCNPJCliente = "11144477735";
    ctx.ValorLiquido = capa.ValorNota;
    auto e = std::make_unique<TEmissorNFCe>(ctx);
    e->CriarDriver = [](int) { return nfceteste::DriverConfigurado(5000); };
    return e;
}

int falha(const QString& texto) {
    std::fprintf(stderr, "NFC-e de demonstração: %s\n", texto.toUtf8().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return falha("informe a pasta de saída");
    const QDir saida(QString::fromLocal8Bit(argv[1]));
    mrqtest::useDatabase();
    nfceteste::PrepararPrograma();
    nfceteste::CarregarDemo();
    prepararImpressora();
    const TReg_CapaVenda capa = gravarVenda();
    std::unique_ptr<TEmissorNFCe> e = emissor(capa);
    TNotaLancada nota;
    nota.Familia = 1;
    nota.CapaVenda = &capa;
    {
        TransacaoHost transacao;
        if (const QString st = e->Emitir(nota); !st.isEmpty()) return falha(st);
        transacao.Commit();
    }
    {
        TransacaoHost transacao;
        if (const QString st = e->Transmitir(nota); !st.isEmpty()) return falha(st);
        transacao.Commit();
    }
    const TReg_NFCELCT& r = e->Registro();
    std::printf("nfce=%d serie=%s situacao=%d chave=%s protocolo=%s\nmensagem=%s\n", r.lct_nota,
                r.lct_serie.toUtf8().constData(), r.lct_situacao, r.lct_chave_nfe.toUtf8().constData(),
                r.lct_protocolo_transmissao.toUtf8().constData(), r.lct_last_status.toUtf8().constData());
    if (r.lct_situacao != kSituacaoNFCeAutorizada) return falha("a NFC-e não foi autorizada");
    if (const QString st = e->Imprimir_DANFE(); !st.isEmpty()) return falha("DANFE: " + st);
    const QDir impressoes(QDir(mrqtest::programFolder()).filePath("impressoes"));
    int copiados = 0;
    for (const QFileInfo& f : impressoes.entryInfoList({"*.pdf", "*.png"}, QDir::Files)) {
        const QString destino = saida.filePath("danfe_nfce_" + r.lct_chave_nfe + "." + f.suffix());
        QFile::remove(destino);
        if (QFile::copy(f.filePath(), destino)) {
            std::printf("danfe_nfce=%s\n", destino.toUtf8().constData());
            ++copiados;
        }
    }
    const QString xml = saida.filePath("nfce_" + r.lct_chave_nfe + ".xml");
    QFile arquivo(xml);
    if (arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) && arquivo.write(r.lct_xml.toUtf8()) > 0)
        std::printf("xml=%s\n", xml.toUtf8().constData());
    e->Encerrar();
    programanfe::Encerrar();
    return copiados == 2 ? 0 : falha("o DANFE NFC-e não foi gravado em PDF e imagem");
}
