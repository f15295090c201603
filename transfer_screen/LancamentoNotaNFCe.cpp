// The NFC-e stage of the posting run: the payment rows and the record are committed with the note,
// SEFAZ is asked in the next transaction, and an authorised note's DANFE is printed after the run.
#include "framework/ParametrosHost.h"
#include "framework/TransacaoHost.h"
#include "masterdata/uClass_Filial.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/EmissorNFCe.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/PagamentoHomologacao.h"
#include "transfer_screen/ProcessamentoNota.h"

namespace {
constexpr int kCanalConsolidacao = 2;
}  // namespace

void TLancamentoNota::Preparar_EmissorNFCe() {
    emissorNFCe_ = dynamic_cast<TEmissorNFCe*>(emissor_.get());
    if (!emissorNFCe_) return;
    TContextoNFCe c;
    c.Tela = estado_->Dados.Tela;
    c.Filial = estado_->Dados.Parametros.filial;
    c.Usuario = estado_->Dados.UsuarioLogado;
    if (DesdobramentoValores())
        c.Pagamentos = PagamentoHomologacao::Valores_Desdobramento(*DesdobramentoValores());
    c.NomeCliente = estado_->Cliente.Nome;
    c.CPFCNPJCliente = estado_->Cliente.CPFCNPJ;
    c.EmailCliente = estado_->Cliente.Email;
    if (DisponibilidadeNFCe()) {
        c.Disponibilidade = DisponibilidadeNFCe()->Campos[0];
        c.EmailCliente = DisponibilidadeNFCe()->Texto.trimmed();
    }
    c.AvisoAutomatica = ParametrosHost::Ligado(ParametroHost::TransferenciaAutomatica);
    c.ValorLiquido = estado_->Dados.Entrada.Bruto - estado_->Dados.Entrada.Desconto;
    if (ModeloEmissaoNFCe()) {
        c.OpcaoDANFE = ModeloEmissaoNFCe()->Texto;
        c.ModeloEmissao = ModeloEmissaoNFCe()->Texto;
    }
    emissorNFCe_->Set_Contexto(std::move(c));
    if (CriarDriverNFCe) emissorNFCe_->CriarDriver = CriarDriverNFCe;
    // After the run: in a transaction of its own, again after a conflict with another terminal.
    emissorNFCe_->ConsolidarNumero = [this](int filial, const QString& serie, int numero) {
        QString st;
        Executar_Transacao([&] {
            TClass_Filial objFilial(kCanalConsolidacao);
            st = venda_.Consolida_NFCe(filial, serie, numero, &objFilial);
        });
        return st;
    };
    emissorNFCe_->Espera = [this](bool mostrar, const QString& texto) {
        if (Tela.EsperaSefaz) Tela.EsperaSefaz(mostrar, texto);
    };
}

void TLancamentoNota::Passos_NFCe(std::vector<TPassoProcessar>& passos) {
    if (!emissorNFCe_) return;
    // SEFAZ is asked only once the note, its payments and its record are committed: a note it
    // authorised is never rolled back.
    passos.push_back({QString(), QString(), QString(), [] { return QString(); }, true,
                      [this] {
                          Confirmar_Parte(QStringLiteral("A nota %1 e a sua NFC-e").arg(documento_));
                          Rastro_CaixaDiario(4);
                      }});
    TPassoProcessar transmitir{QStringLiteral("Processar - NFC-e Transmissão"), QString(),
                               QStringLiteral("Atenção"),
                               [this] { return emissorNFCe_->Enviar(notaLancada_); }};
    transmitir.Aplicacao = true;
    passos.push_back(std::move(transmitir));
    // SEFAZ's answer is committed as soon as it is stored: a later step that fails must not roll
    // back the protocol of a note SEFAZ has already authorised. Another terminal met while storing
    // it makes only the storing run again, with the answer kept: SEFAZ is not asked twice.
    TPassoProcessar resposta{QString(), QString(), QStringLiteral("Atenção"),
                             [this] { return emissorNFCe_->Gravar_Resposta(); }};
    resposta.Aplicacao = true;
    resposta.Isolado = true;
    resposta.Confirmado = [] {};
    passos.push_back(std::move(resposta));
}

// After the run: a committed note shows SEFAZ's outcome, ends its number's reservation and reaches the
// customer as the availability answer chose. None of it undoes the note: a fault is logged and shown.
void TLancamentoNota::Apos_NFCe(bool confirmou, const TAcaoSegura& seguro) {
    if (confirmou) {
        seguro(QStringLiteral("Desfecho NFC-e"), [this] { emissorNFCe_->Mostrar_Desfecho(); });
        seguro(QStringLiteral("Consolida_NFCe"), [this] { emissorNFCe_->Consolidar_Numero(); });
        seguro(QStringLiteral("Enviar_Email_NFCeHomologacao"), [this] { emissorNFCe_->Disponibilizar(); });
    }
    emissor_->Encerrar();
}
