// A homologation NFC-e posted from the controller on the demo chain: three items, paid in cash and
// by cheque, built by the NFC-e engine from the stored sale, authorised by the SEFAZ stand-in over
// loopback, stored with its situation and protocol, its number's reservation ended, and its DANFE
// NFC-e printed by the printing library to a file port and read back: the items, the total, the
// payments, the access key and the QR code equal to the one the authorised XML carries. Chosen to
// go by e-mail, nothing is printed and the XML reaches the customer's address.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

#include "transfer_screen/tests/LancamentoNFCeTeste.h"

namespace {

using P = ParametroHost;
using namespace PoliticaCaixas;
using lancamentonfce::LancamentoNFCe;
using lancamentonfce::textosDasCaixas;

QString elemento(const QString& xml, const QString& nome) {
    const QRegularExpressionMatch m =
        QRegularExpression("<" + nome + ">(?:<!\\[CDATA\\[)?([^<\\]]*)").match(xml);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString emGrupos(const QString& chave) {
    QString r;
    for (int i = 0; i < chave.size(); i += 4) r += chave.mid(i, 4) + ' ';
    return r.trimmed();
}

TEST_F(LancamentoNFCe, AuthorisedAndItsDanfePrintedOnTheTerminal) {
    using namespace impressoteste;
    // The outcome, then the e-mail of a customer who has none.
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    const QStringList caixas = textosDasCaixas();
    ASSERT_EQ(caixas.size(), 2) << caixas.join("\n").toStdString();
    EXPECT_TRUE(caixas[0].contains("seu uso foi Autorizado"));
    // Nothing failed to send: the register lacks the address, in the words that say so.
    EXPECT_EQ(
        caixas[1],
        "O destinatário da NFC-e não possui e-mail em seu cadastro. Favor acessar o cadastro do Cliente "
        "e informar o e-mail");
    EXPECT_EQ(Transcricao()[1].caixa.icone, 1) << "information";
    EXPECT_EQ(esperas, (QStringList{"Gerando arquivo XML", "Transmitindo a NFC-e à SEFAZ"}));
    EXPECT_FALSE(Em_Transacao());
    TEmissorNFCe* nfce = controlador().EmissorNFCe();
    ASSERT_NE(nfce, nullptr);
    const TReg_NFCELCT& r = nfce->Registro();
    const QString nota = QString::number(r.lct_nota);
    const QString onde = " from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=" + nota;

    // Stored: authorised with its protocol; the XML the engine wrote holds the same QR code.
    EXPECT_EQ(q("select lct_situacao" + onde), "2");
    const QString protocolo = q("select lct_protocolo_transmissao" + onde);
    EXPECT_FALSE(protocolo.isEmpty());
    EXPECT_EQ(protocolo, nfce->Desfecho().Protocolo);
    EXPECT_EQ(q("select lct_chave_nfe" + onde), r.lct_chave_nfe);
    ASSERT_EQ(r.lct_chave_nfe.size(), 44);
    EXPECT_EQ(r.lct_chave_nfe.mid(20, 2), "65");
    EXPECT_TRUE(r.lct_xml.contains("<nProt>" + protocolo + "</nProt>"));
    const QString qrcode = elemento(r.lct_xml, "qrCode");
    ASSERT_FALSE(qrcode.isEmpty());
    EXPECT_EQ(qrcode,
              q("select lct_nfce_qrcode from nfcelct1 where lct_fg=1 and lct_tipo=16 and lct_nota=" + nota));
    EXPECT_EQ(r.lct_xml.count("<det nItem="), 3);
    EXPECT_EQ(r.lct_xml.count("<detPag>"), 2);
    EXPECT_EQ(mrqtest::queryColumn("select concat(lct_nome_condicao, '|', lct_valor) from estlct5v where "
                                   "lct_nota=" +
                                   nota + " order by lct_id"),
              (QStringList{"DINHEIRO|30.00",
                           "CHEQUE|" + (dados.Entrada.ValorNota - Currency::fromInteger(30)).toString(2)}));

    // The number's reservation ended with the note; the homologation series' counter row only
    // serialises the terminals of the series and never moves.
    EXPECT_EQ(r.lct_serie, "800");
    EXPECT_EQ(q(QStringLiteral("select count(*) from seqnfce where seq_filial=1 and seq_serie='800' and "
                               "seq_numero=%1 and seq_timeout is null")
                    .arg(nota)),
              "1");
    QString contador;
    TClass_Filial(2).Encode_KeySCFKEY3({1, TTipoSequencia::NFCE_S, "800"}, contador);
    EXPECT_EQ(q("select seq_val_processo from scfseq3 where seq_id_processo='" + contador + "'"), "1");

    // Printed after the run: the paper tells the same note.
    const Impresso p = decodificar(lerBytes(porta));
    ASSERT_EQ(p.erro, "");
    const QString total = dados.Entrada.ValorNota.toString(2).replace('.', ',');
    // In the test environment the first item's description is the one SEFAZ requires.
    emOrdem(p.linhas,
            {"Documento Auxiliar da Nota Fiscal de Consumidor",
             "1004 NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL", "1,000 UN x 35,00",
             "1001 DIPIRONA SODICA 500MG CX 10 COMP", "2,000 CX x 6,99", "1005 SACOLA PLASTICA PCT 100",
             "Qtde. total de itens", "Valor a Pagar R$", "FORMA PAGAMENTO", "Dinheiro", "Cheque",
             "Consulte pela Chave de Acesso em", emGrupos(r.lct_chave_nfe),
             "CONSUMIDOR - CPF: 111.444.777-35", "Protocolo de Autorização: " + protocolo});
    EXPECT_TRUE(p.linhas.contains(QString("Valor a Pagar R$").leftJustified(43, ' ') + total))
        << p.linhas.join("\n").toStdString();
    EXPECT_TRUE(p.linhas.contains(QString("Dinheiro").leftJustified(43, ' ') + "30,00"));
    EXPECT_EQ(p.linhas.join(' ').count("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), 2);
    EXPECT_EQ(p.qrcodes, QStringList{qrcode});
    EXPECT_EQ(p.cortes, 1);
    // Too long for one line of the paper: the query address breaks after its last "/" that fits,
    // the key between its groups (six above, five below).
    const QString url = elemento(r.lct_xml, "urlChave");
    ASSERT_GT(url.size(), 48);
    const qsizetype barra = url.lastIndexOf('/', 47);
    EXPECT_TRUE(p.linhas.contains(url.left(barra + 1))) << p.linhas.join("\n").toStdString();
    EXPECT_TRUE(p.linhas.contains(url.mid(barra + 1)));
    EXPECT_TRUE(p.linhas.contains(emGrupos(r.lct_chave_nfe).left(29)));
    EXPECT_TRUE(p.linhas.contains(emGrupos(r.lct_chave_nfe).mid(30)));
    EXPECT_EQ(zbar(valorResposta("QuorIMPArquivo_PNG")), qrcode);
    EXPECT_EQ(foraDasMargens(valorResposta("QuorIMPArquivo_PNG")), "");
    galeria(valorResposta("QuorIMPArquivo_PNG"), "danfe_nfce_lancamento.png");
}

// Chosen to go by e-mail (the availability answer 2): the XML goes to the address the page kept,
// under the wait notice, and nothing is printed.
TEST_F(LancamentoNFCe, ChosenByEmailIsMailedAndNotPrinted) {
    ServidorEmailTeste smtp(programanfe::NoPrograma(QStringLiteral("caixa-lancamento-nfce")));
    ASSERT_TRUE(smtp.Iniciado());
    portaEmail = smtp.Porta();
    TReg_DesdobraAux disponibilidade;
    Init_Reg_DesdobraAux(disponibilidade);
    disponibilidade.Campos[0] = "2";
    disponibilidade.Texto = "cliente@exemplo.com.br";
    estado.HomologacaoNFCe[2] = disponibilidade;
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    EXPECT_EQ(textosDasCaixas().size(), 1) << textosDasCaixas().join("\n").toStdString();
    EXPECT_EQ(esperas,
              (QStringList{"Gerando arquivo XML", "Transmitindo a NFC-e à SEFAZ", "Enviando e-mail"}));
    EXPECT_FALSE(QFile::exists(porta)) << "nothing printed";
    const QString chave = controlador().EmissorNFCe()->Registro().lct_chave_nfe;
    EXPECT_EQ(q("select lct_email_cliente from nfcelct where lct_chave_nfe='" + chave + "'"),
              "cliente@exemplo.com.br");
    const QStringList recebidas = smtp.Parar();
    ASSERT_EQ(recebidas.size(), 1);
    EXPECT_TRUE(recebidas[0].contains("To: cliente@exemplo.com.br"));
    EXPECT_TRUE(recebidas[0].contains("filename=\"" + chave + "-nfe.xml\""));
    // Without a subject of the branch's own the mail names the NFC-e.
    const QByteArray assunto = QString("NFC-e " + chave).toUtf8().toBase64();
    EXPECT_TRUE(recebidas[0].contains("Subject: =?UTF-8?B?" + QString::fromLatin1(assunto) + "?="))
        << recebidas[0].left(600).toStdString();
}

// A mail that could not go (no mail server configured) is told as the NFC-e's, and the note stands.
TEST_F(LancamentoNFCe, MailThatCannotGoNamesTheNFCe) {
    TReg_DesdobraAux disponibilidade;
    Init_Reg_DesdobraAux(disponibilidade);
    disponibilidade.Campos[0] = "2";
    disponibilidade.Texto = "cliente@exemplo.com.br";
    estado.HomologacaoNFCe[2] = disponibilidade;
    ASSERT_NO_FATAL_FAILURE(lancarNFCe(2));
    const QStringList caixas = textosDasCaixas();
    ASSERT_EQ(caixas.size(), 2) << caixas.join("\n").toStdString();
    EXPECT_EQ(
        caixas[1].toStdString(),
        "Houve erro ao enviar o XML da NFC-e via e-mail para o destinatário. Motivo:\r\rServidor de "
        "e-mail não configurado\r\rEste erro NÃO IMPEDE a emissão da NFC-e. Continuarei normalmente...");
    EXPECT_EQ(Transcricao()[1].caixa.icone, 1);
}

// After an authorised NFC-e the release of its number's reservation fails in the database: the
// clerk reads in words that the sale and its authorised NFC-e stand and only the release failed;
// the database's own failure goes to the log, not to a box.
TEST_F(LancamentoNFCe, ReleaseFailureAfterAuthorisationIsToldInWords) {
    Host_SetGanchoComando([](const Host_Comando& c) {
        if (c.texto().startsWith("update seqnfce set seq_timeout=null")) Host_FalharComando(1);
    });
    const auto soltar = qScopeGuard([] {
        Host_SetGanchoComando({});
        Host_FalharComando(0);
    });
    ASSERT_NO_FATAL_FAILURE(lancarNFCe(3));
    const QStringList caixas = textosDasCaixas();
    ASSERT_EQ(caixas.size(), 3) << caixas.join("\n").toStdString();
    EXPECT_TRUE(caixas[0].contains("seu uso foi Autorizado"));
    const TReg_NFCELCT& r = controlador().EmissorNFCe()->Registro();
    EXPECT_TRUE(
        caixas[1].startsWith(QString("A venda foi gravada e a sua NFC-e nº %1 (série ").arg(r.lct_nota)))
        << caixas[1].toStdString();
    EXPECT_TRUE(caixas[1].contains(
        "foi autorizada pela SEFAZ. Apenas a liberação da reserva deste número falhou, o que não afeta a "
        "venda nem a NFC-e."));
    EXPECT_EQ(Transcricao()[1].caixa.icone, 0) << "a warning";
    EXPECT_FALSE(caixas.join('\n').contains("Consolida_NFCe"));
    EXPECT_EQ(q("select lct_situacao from nfcelct where lct_chave_nfe='" + r.lct_chave_nfe + "'"), "2");
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll())
                    .contains("Processar - Consolida_NFCe: <TClass_Venda.Consolida_NFCe>"));
}

// A DANFE the printer refused is shown with the printer's reason and the XML is not mailed.
TEST_F(LancamentoNFCe, RefusedPrintSkipsTheEmail) {
    const QString caixaEmail = programanfe::NoPrograma(QStringLiteral("caixa-impressao-recusada"));
    ServidorEmailTeste smtp(caixaEmail);
    ASSERT_TRUE(smtp.Iniciado());
    portaEmail = smtp.Porta();
    ParametrosHost::Definir(P::PortaImpressoraTermica, "arquivo:/pasta-que-nao-existe/danfe.bin");
    TReg_DesdobraAux disponibilidade;
    Init_Reg_DesdobraAux(disponibilidade);
    disponibilidade.Campos[0] = "1";
    disponibilidade.Texto = "cliente@exemplo.com.br";
    estado.HomologacaoNFCe[2] = disponibilidade;
    ASSERT_NO_FATAL_FAILURE(lancarNFCe(2));
    const QStringList caixas = textosDasCaixas();
    ASSERT_EQ(caixas.size(), 2) << caixas.join("\n").toStdString();
    EXPECT_TRUE(caixas[0].contains("seu uso foi Autorizado"));
    EXPECT_TRUE(caixas[1].startsWith("Houve erro ao realizar a impressão do Danfe: ") &&
                caixas[1].size() > QString("Houve erro ao realizar a impressão do Danfe: ").size())
        << caixas[1].toStdString();
    EXPECT_EQ(esperas.count("Enviando e-mail"), 0);
    EXPECT_TRUE(smtp.Parar().isEmpty());
}

// Without the series switch the sale rows keep no series: the record is keyed as the sale was
// stored, the note goes out in series 800, where its number was reserved (the XML's series, the
// access key's series field and the reservation agree), and that reservation ends.
TEST_F(LancamentoNFCe, SeriesSwitchOffIssuesTheStoredSale) {
    ParametrosHost::Definir(P::SerieNaChave, "0");
    TClass_Venda semSerie{3};
    Enfileirar(Resposta::Valor(QString()));
    Enfileirar(Resposta::Valor(QString()));
    ASSERT_EQ(controlador(&semSerie).Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
    ASSERT_EQ(controlador().Lancar(estado), TResultadoLancamento::Lancado)
        << controlador().Falha().Status.toStdString();
    const QStringList caixas = textosDasCaixas();
    ASSERT_FALSE(caixas.isEmpty());
    EXPECT_TRUE(caixas[0].contains("seu uso foi Autorizado")) << caixas.join("\n").toStdString();
    const TReg_NFCELCT& r = controlador().EmissorNFCe()->Registro();
    const QString nota = QString::number(r.lct_nota);
    EXPECT_EQ(q("select lct_serie from estlct1v where lct_fg=1 and lct_tipo=16 and lct_nota=" + nota), "--");
    EXPECT_EQ(q("select concat(lct_serie, '|', lct_situacao) from nfcelct where lct_fg=1 and lct_tipo=16 and "
                "lct_nota=" +
                nota),
              "--|2");
    EXPECT_EQ(elemento(r.lct_xml, "serie"), "800");
    EXPECT_EQ(elemento(r.lct_xml, "nNF"), nota);
    EXPECT_EQ(r.lct_chave_nfe.mid(22, 3), "800");
    EXPECT_EQ(r.lct_chave_nfe.mid(25, 9).toInt(), r.lct_nota);
    EXPECT_EQ(q("select lct_chave_nfe from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=" + nota),
              r.lct_chave_nfe);
    EXPECT_EQ(r.lct_xml.count("<det nItem="), 3);
    EXPECT_EQ(q(QStringLiteral("select count(*) from seqnfce where seq_filial=1 and seq_serie='800' and "
                               "seq_numero=%1 and seq_timeout is null")
                    .arg(nota)),
              "1");
    cancelarSemXML(r);
}

// The emission-model answer decides how the note is built: "1" (off-line) issues it in contingency,
// an hour back for the homologation, with the reason the header gives a forced contingency; "0"
// issues it on-line. Either way the document is validated and SEFAZ authorises it.
TEST_F(LancamentoNFCe, EmissionModelChoosesOnlineOrContingency) {
    const struct {
        const char* modelo;
        const char* tpEmis;
        const char* justificativa;
    } casos[] = {{"0", "1", ""}, {"1", "9", "Problemas de comunicação com o serviço"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        lancamento.reset();
        LimparTranscricao();
        ASSERT_NO_FATAL_FAILURE(lancarComModelo(c.modelo));
        const TReg_NFCELCT& r = controlador().EmissorNFCe()->Registro();
        EXPECT_EQ(r.lct_situacao, kSituacaoNFCeAutorizada) << r.lct_last_status.toStdString();
        EXPECT_EQ(elemento(r.lct_xml, "tpEmis"), c.tpEmis);
        EXPECT_EQ(r.lct_chave_nfe.mid(34, 1), c.tpEmis);
        EXPECT_EQ(elemento(r.lct_xml, "xJust"), c.justificativa);
        // The sale's local time, as the XML writes it before its UTC offset.
        const QDateTime venda(estado.DataHoraLancamento.date(),
                              QTime::fromString(dados.Entrada.Hora, "hh:mm:ss"));
        const bool offline = QString(c.modelo) == "1";
        EXPECT_EQ(elemento(r.lct_xml, "dhEmi").left(19),
                  venda.addSecs(offline ? -3600 : 0).toString("yyyy-MM-ddTHH:mm:ss"));
        EXPECT_EQ(elemento(r.lct_xml, "dhCont"), offline ? elemento(r.lct_xml, "dhEmi") : QString());
        cancelarSemXML(r);
    }
}

// Handed in by a transfer request, the screen tells the requesting module what the note served as
// soon as the note is committed: a failure while it is sent to SEFAZ does not lose that file.
TEST_F(LancamentoNFCe, RequestModeWritesServedProductsOnceCommitted) {
    const QString arquivo = mrqtest::arquivoPrograma("PrdsAtendidosTransf.par");
    for (const char* modo : {"--TOV408", "-wyn450"}) {
        SCOPED_TRACE(modo);
        lancamento.reset();
        LimparTranscricao();
        QFile::remove(arquivo);
        Resultado_Modulo() = TResultadoModulo();
        for (int i = 0; i < 3; ++i) Enfileirar(Resposta::Valor(QString()));
        ASSERT_EQ(controlador(nullptr, TModoInvocacao(modo, "123"))
                      .Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11),
                  "");
        // The wait window of the transmission is where it breaks.
        controlador().Tela.EsperaSefaz = [](bool mostrar, const QString& texto) {
            if (mostrar && texto.startsWith("Transmitindo")) throw Exception("falha ao abrir a espera");
        };
        EXPECT_NE(controlador().Lancar(estado), TResultadoLancamento::Lancado);
        const TReg_NFCELCT& r = controlador().EmissorNFCe()->Registro();
        EXPECT_EQ(q("select count(*) from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=" +
                    QString::number(r.lct_nota)),
                  "1");
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << arquivo.toStdString();
        const QStringList linhas = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
        ASSERT_EQ(linhas.size(), 3) << linhas.join('|').toStdString();
        EXPECT_TRUE(linhas[0].contains("1004")) << linhas[0].toStdString();
        EXPECT_TRUE(linhas[1].contains("1001")) << linhas[1].toStdString();
        EXPECT_TRUE(linhas[2].contains("1005")) << linhas[2].toStdString();
        EXPECT_EQ(Resultado_Modulo().ArquivoServidos, arquivo);
    }
}

// SEFAZ's answer is kept once it came, and the bookkeeping after it never fails the posted sale:
// the usage statistics (shared by every terminal of the branch) failing after the commit leave the
// authorised NFC-e stored as authorised with its protocol and XML, the sale posted and told so, and
// the failure in the log.
TEST_F(LancamentoNFCe, AnswerStaysWhenALaterStepFails) {
    for (int i = 0; i < 2; ++i) Enfileirar(Resposta::Valor(QString()));
    bool falhou = false;
    const Host_GanchoComando anterior = Host_SetGanchoComando([&](const Host_Comando& c) {
        if (!falhou && c.texto().startsWith(QLatin1String("update scfest1"))) {
            Host_FalharComando(1);
            falhou = true;
        }
    });
    ASSERT_EQ(controlador().Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
    const TResultadoLancamento resultado = controlador().Lancar(estado);
    Host_SetGanchoComando(anterior);
    Host_FalharComando(0);
    ASSERT_TRUE(falhou);
    EXPECT_EQ(resultado, TResultadoLancamento::Lancado);
    EXPECT_EQ(Resultado_Modulo().Lancado, 1);
    EXPECT_FALSE(Em_Transacao());
    const TEmissorNFCe* nfce = controlador().EmissorNFCe();
    ASSERT_EQ(nfce->Desfecho().Situacao, kSituacaoNFCeAutorizada);
    const QString onde = " from nfcelct where lct_fg=1 and lct_tipo=16 and lct_nota=" +
                         QString::number(nfce->Registro().lct_nota);
    EXPECT_EQ(q("select lct_situacao" + onde), "2");
    EXPECT_EQ(q("select lct_protocolo_transmissao" + onde), nfce->Desfecho().Protocolo);
    EXPECT_FALSE(nfce->Desfecho().Protocolo.isEmpty());
    EXPECT_EQ(q("select lct_last_status_cod" + onde), "100");
    const QStringList caixas = textosDasCaixas();
    ASSERT_EQ(caixas.size(), 2) << caixas.join('\n').toStdString();
    EXPECT_TRUE(caixas[0].contains("seu uso foi Autorizado"));
    EXPECT_FALSE(caixas.join('\n').contains("não foi concluído"));
    QFile log(Host_ArquivoLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(log.readAll())
                    .contains("Processar - Gravar_EstatisticaUso: Erro em Gravar_EstatisticaUso"));
}

// A document that cannot be built is never sent: the note is undone and the user told why, not
// that SEFAZ gave no answer.
TEST_F(LancamentoNFCe, FailedDocumentStopsBeforeSefaz) {
    ParametrosHost::Definir(P::SerieNaChave, "0");
    TClass_Venda semSerie{3};
    const QString vendasAntes = q("select count(*) from estlct1v where lct_tipo=16");
    const struct {
        const char* nome;
        QString status;
        const char* motivo;
    } casos[] = {
        {"engine status", "<.EOF.>", "<.EOF.>"},
        {"no access key", QString(), "não devolveu a chave de acesso"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        lancamento.reset();
        LimparTranscricao();
        esperas.clear();
        ASSERT_EQ(controlador(&semSerie).Checar_EmissorFiscal(TTipoDocumentoFiscal::NFCe, 11), "");
        controlador().EmissorNFCe()->GerarNota = [&c](TClass_NFCe&, const TReg_ChaveVenda&,
                                                      const TOpcoesGerarNota&, TReg_RetornoXML&,
                                                      QString& st) { st = c.status; };
        EXPECT_NE(controlador().Lancar(estado), TResultadoLancamento::Lancado);
        const QString falha = controlador().Falha().Status;
        EXPECT_TRUE(falha.startsWith("Houve erro na geração do arquivo XML contendo os dados da NFC-e"))
            << falha.toStdString();
        EXPECT_TRUE(falha.contains(c.motivo)) << falha.toStdString();
        EXPECT_FALSE(falha.contains("tempo hábil"));
        EXPECT_FALSE(textosDasCaixas().join("").contains("tempo hábil"));
        EXPECT_FALSE(Em_Transacao());
        EXPECT_EQ(q("select count(*) from nfcelct"), "0");
        EXPECT_EQ(q("select count(*) from estlct1v where lct_tipo=16"), vendasAntes);
        EXPECT_EQ(esperas.count("Transmitindo a NFC-e à SEFAZ"), 0);
    }
}

// The DANFE NFC-e takes the entry's net value (gross less discount, not the note value) and the
// emission-model page's option: "1" lets an unavailable printer end the delivery quietly, so the
// XML is not mailed either; otherwise the user is told and the mail is still tried.
TEST_F(LancamentoNFCe, DanfeTakesTheNetValueAndTheOption) {
    const struct {
        const char* opcao;
        bool impressora;
        bool tentaEmail;
    } casos[] = {{"0", true, true}, {"1", false, false}, {"0", false, true}};
    const Currency valorNota = dados.Entrada.ValorNota;
    dados.Entrada.Bruto = valorNota + Currency::fromInteger(5);
    const QString liquido = (valorNota + Currency::fromInteger(5)).toString(2);
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.opcao) + (c.impressora ? " printer" : " none"));
        lancamento.reset();
        LimparTranscricao();
        const QDir exportacao(mrqtest::arquivoPrograma("exportacao"));
        QDir(exportacao).removeRecursively();
        ParametrosHost::Definir(P::TraceImpressoraTermica, "1");
        if (!c.impressora) ParametrosHost::Definir(P::BibliotecaImpressoraTermica, QString());
        ASSERT_NO_FATAL_FAILURE(lancarComModelo(c.opcao));
        const QString caixas = textosDasCaixas().join('\n');
        EXPECT_TRUE(caixas.contains("seu uso foi Autorizado")) << caixas.toStdString();
        EXPECT_EQ(caixas.contains("O destinatário da NFC-e não possui e-mail"), c.tentaEmail)
            << caixas.toStdString();
        EXPECT_FALSE(caixas.contains("Houve erro ao realizar a impressão do Danfe"));
        if (!c.impressora) continue;
        QString trace;
        for (const QString& f : exportacao.entryList({"debugIMP*.txt"})) {
            QFile arquivo(exportacao.filePath(f));
            if (arquivo.open(QIODevice::ReadOnly)) trace += QString::fromUtf8(arquivo.readAll());
        }
        const QRegularExpressionMatch m =
            QRegularExpression("QuorImprimirDANFE@#@.*QuorSoh_ValorTotal=([^@]*)@").match(trace);
        ASSERT_TRUE(m.hasMatch()) << trace.left(400).toStdString();
        EXPECT_EQ(Currency::parse(m.captured(1)).value_or(Currency()).toString(2), liquido);
    }
}

}  // namespace
