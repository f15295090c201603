// The NF-e stage of the posting run and the automatic transfer, whose hand-over to the destination
// shares its commits: the engine's context, the note committed with its NF-e before SEFAZ is asked,
// SEFAZ's answer committed as soon as it is stored, the destination's pre-entry taking the NF-e's
// key, and what a run that broke after the NF-e's commit tells.
#include "documents/RegrasNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Venda.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Log.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EmissorNFe.h"
#include "transfer_screen/EntradaDestino.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ProcessamentoNota.h"

// ---- the NF-e ----

// What the NF-e reads of the entry, and where it shows its waits and confirms its number.
void TLancamentoNota::Preparar_EmissorNFe() {
    emissorNFe_ = dynamic_cast<TEmissorNFe*>(emissor_.get());
    if (!emissorNFe_) return;
    TContextoNFe c;
    c.Tela = estado_->Dados.Tela;
    c.Filial = estado_->Dados.Parametros.filial;
    c.Usuario = estado_->Dados.UsuarioLogado;
    c.Operacao = estado_->Operacao();
    c.UFFilial = estado_->Dados.Entrada.UF;
    c.UFDestino = estado_->Cliente.UF.isEmpty() ? estado_->Dados.Entrada.UF : estado_->Cliente.UF;
    c.InscricaoDestino = estado_->Cliente.Inscricao;
    c.Convenio = estado_->Dados.Entrada.Empresa;
    c.Cliente = estado_->Dados.Entrada.Cliente;
    c.DevolucaoCFOP = estado_->DevolucaoCFOP;
    c.RetornoClienteImpresso = modo_.isModo_PrintNFRetornoCliente();
    c.AvisoAutomatica = ParametrosHost::Ligado(ParametroHost::TransferenciaAutomatica);
    c.Desdobramento = DesdobramentoValores();
    emissorNFe_->Set_Contexto(std::move(c));
    emissorNFe_->Marco = [this](const QString& marco) {
        if (Tela.MarcoNFe) Tela.MarcoNFe(marco);
    };
    emissorNFe_->Espera = [this](bool mostrar, const QString& texto) {
        if (Tela.EsperaSefaz) Tela.EsperaSefaz(mostrar, texto);
    };
    emissorNFe_->CriarDriver = CriarDriverNFe;
    emissorNFe_->ConfirmarNumero = [this](int filial, int numero, const QString& serie) {
        return venda_.Set_SequenciaLctoNFe(filial, numero, serie);
    };
}

// SEFAZ's answer stored by the transmission became permanent with the commit that follows it.
void TLancamentoNota::Marcar_RespostaNFeGravada() {
    if (!emissorNFe_) return;
    const TDesfechoNFe& d = emissorNFe_->Desfecho();
    if (d.Transmitida && d.FalhaGravacao.isEmpty()) respostaNFeGravada_ = true;
}

// The NF-e was committed before it was sent: the note is in the system, and what SEFAZ made of it
// decides what the user is told. Named by the header the run posted: a loss or sale-side note has
// no transfer number.
QString TLancamentoNota::Mensagem_ParteNFe() const {
    const TDesfechoNFe& d = emissorNFe_->Desfecho();
    const QString numero = QString::number(documentoImpresso_->Numero());
    const QString etapa = Etapa_Interrompida();
    if (!d.Transmitida)
        return QStringLiteral(
                   "Ocorreu um erro ao enviar a nota %1 para a SEFAZ, porém, esta já foi lançada no sistema. "
                   " "
                   "Favor verificar a situação da nota via MRQ446-Gerenciador de NF-e e realizar as "
                   "operações "
                   "necessárias.")
            .arg(numero);
    if (d.Autorizada && respostaNFeGravada_)
        return QStringLiteral(
                   "Atenção!\r\rA NF-e da nota %1 foi autorizada pela SEFAZ e a autorização está gravada no "
                   "sistema, porém o processamento não foi concluído: falhou %2. O restante foi desfeito e o "
                   "DANFE não foi impresso.\r\rNão lance esta nota novamente: verifique-a via "
                   "MRQ446-Gerenciador de NF-e.")
            .arg(numero, etapa);
    if (d.Autorizada)
        return QStringLiteral(
                   "Atenção!\r\rA NF-e da nota %1 foi autorizada pela SEFAZ, porém a autorização não pôde "
                   "ser "
                   "gravada no sistema: falhou %2. A NF-e ficou pendente e será completada pela "
                   "retransmissão "
                   "através do aplicativo \"MRQ446-Gerenciador de NF-e\", opção \"F8-Retransmitir NF-e\".\r\r"
                   "Não lance esta nota novamente.")
            .arg(numero, etapa);
    return QStringLiteral(
               "Atenção!\r\rA nota %1 e a sua NF-e já foram gravadas, porém o processamento não foi "
               "concluído: "
               "falhou %2. O restante foi desfeito.\r\rVerifique a situação da nota via MRQ446-Gerenciador "
               "de "
               "NF-e e realize as operações necessárias.")
        .arg(numero, etapa);
}

// The audit row of a transfer whose NF-e was committed and whose run then broke, in a transaction
// of its own.
void TLancamentoNota::Auditar_FalhaNFe() {
    QString motivo;
    try {
        std::rethrow_exception(falha_.Excecao);
    } catch (const std::exception& e) {
        motivo = QString::fromUtf8(e.what());
    } catch (...) {
    }
    try {
        Executar_Transacao([&] {
            Lanca_Log(
                1, 3, estado_->Dados.Tela, QStringLiteral("ovbProcessarClick"),
                QStringLiteral(" Falha ao lançar a Transferência número %1 - ").arg(notaTransf_->Numero) +
                    motivo);
        });
    } catch (const std::exception& e) {
        log(QStringLiteral("Processar - Auditoria da falha: ") + QString::fromUtf8(e.what()));
    }
}

// ---- the automatic transfer ----

// What the pre-entry and the receiving module read: the entry the form gathered, with the run's
// NF-e once it is stored and SEFAZ has answered.
TEntradaAutomatica TLancamentoNota::EntradaAutomatica() const {
    TEntradaAutomatica e = estado_->Dados.EntradaAutomatica;
    if (automatica_->NFeGravada) {
        e.TipoNota = RegrasNota::NFe;
        e.ChaveNFe = automatica_->ChaveNFe;
    }
    e.NFeAutorizada = automatica_->NFeAutorizada;
    return e;
}

bool TLancamentoNota::DesdobraTransferenciaAutomatica() {
    if (!estado_->Dados.DestinoEscolhido) return false;
    // A run again after a conflict keeps the split's answer: the split is not asked twice.
    if (desdobrada_) return true;
    TReg_DesdobraRom& troca = automatica_->Troca;
    troca = estado_->Dados.Troca;
    const QString status = TTransferenciaAutomatica::Executar_DesdobraRom(
        TTransferenciaAutomatica::Parametros_Desdobra(estado_->Dados.EntradaAutomatica), troca);
    if (status.isEmpty()) return desdobrada_ = true;
    Mensagem_Titulo(status, 2, QStringLiteral("Transferencia_Automatica"));
    return false;
}

// `etapa`: 0 the split at the start, 1 the destination's number check after the postings, 2 the
// pre-entry and the commit that hands the notes over, 3 the receiving module before the closing
// steps.
void TLancamentoNota::Passos_Automatica(std::vector<TPassoProcessar>& passos, int etapa) {
    if (!estado_->Dados.Automatica) return;
    switch (etapa) {
        case 0:
            automatica_ = std::make_unique<TEstadoAutomatica>();
            automatica_->Regras =
                std::make_unique<TTransferenciaAutomatica>(compra_, transferencia_, estado_->Dados.Tela);
            automatica_->Regras->Log = [this](const QString& texto) { log(texto); };
            automatica_->Regras->Tributacao = &tributacao_;
            passos.push_back({QString(), QString(), QString(), [this] {
                                  Marcar_Passo(6);
                                  return DesdobraTransferenciaAutomatica()
                                             ? QString()
                                             : QStringLiteral(
                                                   "Algum processo falhou lançando tranferência automática");
                              }});
            return;
        case 1: {
            TPassoProcessar duplicada{
                QStringLiteral("Processar - Has_NotaIgual_FilialDestino"),
                QStringLiteral("Processar - Has_NotaIgual_FilialDestino: "), QString(), [this] {
                    TEntradaDestino destino(compra_, transferencia_, estado_->Dados.Tela);
                    return destino.Has_NotaIgual_FilialDestino(
                        estado_->Dados.EntradaAutomatica.Destino, notaTransf_->Numero,
                        automatica_->Troca.Fornecedor, estado_->Dados.EntradaAutomatica.Serie,
                        estado_->DataHoraLancamento.date());
                }};
            // The number taken in the destination is a warning: the user picks another and posts again.
            duplicada.Icone = 0;
            passos.push_back(std::move(duplicada));
            return;
        }
        case 2:
            passos.push_back({QStringLiteral("Processar - MoveProdutosToPreCompra"), QString(), QString(),
                              [this] {
                                  if (automatica_->Regras->MoveProdutosToPreCompra(
                                          EntradaAutomatica(), automatica_->Troca, *notaTransf_,
                                          estado_->Itens(), automatica_->PreEntrada))
                                      return QString();
                                  log(
                                      QStringLiteral("Processar - MoveProdutosToPreCompra: Falha ao lançar a "
                                                     "transferência automática."));
                                  return QStringLiteral(
                                      "Ocorreu alguma falha ao lançar a transferência automática. "
                                      "Processo completamente abortado.");
                              },
                              false});
            // The exit note and the pre-entry are permanent together before anything reaches out
            // to the destination.
            passos.push_back(
                {QStringLiteral("Processar - NF-e Commit - canProcessTransaction/Call_TranfAutomatica"),
                 QString(), QString(), [] { return QString(); }, true,
                 [this] {
                     Confirmar_Parte(QStringLiteral("A nota de transferência %1 e a sua pré-entrada "
                                                    "na filial %2")
                                         .arg(documento_)
                                         .arg(estado_->Dados.EntradaAutomatica.Destino));
                     if (emissorNFe_ && Tela.MarcoNFe) Tela.MarcoNFe(QStringLiteral("Commit"));
                 }});
            return;
        default:
            passos.push_back(passoCommitFinalNFe());
            passos.push_back(
                {QStringLiteral("Processar - ExecTransferencia_Automatica"), QString(), QString(), [this] {
                     if (automatica_->Regras->ExecTransferencia_Automatica(
                             EntradaAutomatica(), automatica_->PreEntrada, *notaTransf_,
                             automatica_->EntradaDestino))
                         return QString();
                     log(
                         QStringLiteral("Processar - ExecTransferencia_Automatica: Falha ao lançar "
                                        "nota de entrada na filial destino."));
                     Mensagem(0,
                              QStringLiteral("Ocorreu alguma falha ao lançar a nota de entrada na filial "
                                             "destino.Verifique na pré-entrada da filial destino."),
                              2, 0);
                     return QString();
                 }});
            passos.back().Etapa = QStringLiteral("a entrada na filial destino");
            return;
    }
}

// The commit that follows the NF-e's outcome (also of an automatic transfer on paper).
TPassoProcessar TLancamentoNota::passoCommitFinalNFe() {
    return {QStringLiteral("Processar - NF-e Commit"),
            QString(),
            QString(),
            [] { return QString(); },
            true,
            [this] {
                Marcar_RespostaNFeGravada();
                log(QStringLiteral("Processar - NF-e Commit executado"));
            }};
}

// `etapa`: 0 the stored NF-e's key handed to the destination's pre-entry, 1 the commit of the note
// with its NF-e and the transmission, 2 the commit after the outcome. An automatic transfer has
// both commits of its own.
void TLancamentoNota::Passos_Transmissao(std::vector<TPassoProcessar>& passos, int etapa) {
    if (!emissorNFe_) return;
    switch (etapa) {
        case 0:
            if (automatica_)
                passos.push_back(Passo_Simples([this] {
                    automatica_->NFeGravada = true;
                    automatica_->ChaveNFe = emissorNFe_->Registro().lct_chave_nfe;
                }));
            return;
        case 1:
            if (!estado_->Dados.Automatica)
                passos.push_back(
                    {QStringLiteral("Processar - NF-e Commit - canProcessTransaction/Call_TranfAutomatica"),
                     QString(), QString(), [] { return QString(); }, true,
                     [this] {
                         Confirmar_Parte(QStringLiteral("A nota %1 e a sua NF-e").arg(documento_));
                         if (Tela.MarcoNFe) Tela.MarcoNFe(QStringLiteral("Commit"));
                     }});
            passos.push_back(Passo_Simples([this] { Rastro_CaixaDiario(4); }));
            {
                TPassoProcessar transmitir{QString(), QString(), QStringLiteral("Atenção"), [this] {
                                               const QString st = emissorNFe_->Transmitir(notaLancada_);
                                               if (automatica_)
                                                   automatica_->NFeAutorizada =
                                                       emissorNFe_->Desfecho().Situacao == 1;
                                               return st;
                                           }};
                transmitir.Etapa = QStringLiteral("a gravação da resposta da SEFAZ");
                // SEFAZ's answer is committed as soon as it is stored: the pre-entry's change that
                // follows must not roll back the protocol of a note SEFAZ has already authorised.
                if (estado_->Dados.Automatica)
                    transmitir.Confirmado = [this] { Marcar_RespostaNFeGravada(); };
                passos.push_back(std::move(transmitir));
                passos.push_back(Passo_Simples(
                    [this] {
                        if (automatica_ && automatica_->NFeAutorizada) Atualizar_TiposPreEntrada();
                    },
                    QStringLiteral("o ajuste da pré-entrada na filial destino")));
                return;
            }
        default:
            if (!estado_->Dados.Automatica) passos.push_back(passoCommitFinalNFe());
            return;
    }
}

// The authorised NF-e makes the destination's pre-entry by NF-e transfer an ordinary pre-entry by
// transfer, which the receiving module posts. A failure is told and the run goes on, with nothing
// of the change half made.
void TLancamentoNota::Atualizar_TiposPreEntrada() {
    if (!automatica_) return;
    TReg_ChaveCompra& pre = automatica_->PreEntrada;
    if (pre.Nota == 0 || pre.Tipo != TOperacaoCompra::PreCompraPorTransfNFe) return;
    QString st;
    {
        PontoTransacao ponto(compra_.Canal(), QStringLiteral("tipos_pre_entrada"));
        log(QStringLiteral("Processar - NF-e Ajusta_Movimento_Transferencia_Requisicao"));
        st = TEntradaDestino(compra_, transferencia_, estado_->Dados.Tela)
                 .Ajusta_Movimento_Transferencia_Requisicao(pre);
        if (st.isEmpty()) {
            log(QStringLiteral("Processar - NF-e Compra Atualiza_TiposNFe"));
            compra_.Atualiza_TiposNFe(pre, notaTransf_->Capa, TOperacaoCompra::PreCompraPorTransfNFe,
                                      TOperacaoCompra::PreCompraPorTransf, st);
        }
        if (st.isEmpty()) ponto.Confirmar();
    }
    log(QStringLiteral("Processar - NF-e Compra Atualiza_TiposNFe: ") + st);
    if (st.isEmpty()) {
        pre.Tipo = TOperacaoCompra::PreCompraPorTransf;
        return;
    }
    emissorNFe_->Acrescentar_Aviso(
        QStringLiteral("Não foi possível lançar corretamente a nota de entrada: ") + st +
        QStringLiteral(". Por favor, cancele esta nota de transferência."));
}
