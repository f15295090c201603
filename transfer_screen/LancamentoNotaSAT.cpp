// The S@T stage of the posting run: the coupon row is committed with the note, the device is asked
// outside any transaction, and the run goes on in a new one that reads the issued coupon back.
#include "transfer_screen/EmissorSAT.h"
#include "transfer_screen/EstadoLancamento.h"
#include "transfer_screen/LancamentoNota.h"
#include "transfer_screen/ProcessamentoNota.h"

void TLancamentoNota::Preparar_EmissorSAT() {
    emissorSAT_ = dynamic_cast<TEmissorSAT*>(emissor_.get());
    if (!emissorSAT_) return;
    TContextoSAT c;
    c.Usuario = estado_->Dados.UsuarioLogado;
    c.NomeCliente = estado_->Cliente.Nome;
    c.CPFCNPJ = estado_->Cliente.CPFCNPJ;
    emissorSAT_->Set_Contexto(std::move(c));
    emissorSAT_->Dormir = DormirSAT;
    emissorSAT_->Aviso = [this](bool mostrar, const QString& texto) {
        if (Tela.ProcessandoTexto)
            Tela.ProcessandoTexto(mostrar, texto);
        else if (Tela.Processando)
            Tela.Processando(mostrar);
    };
}

void TLancamentoNota::Passos_SAT(std::vector<TPassoProcessar>& passos) {
    if (!emissorSAT_) return;
    // The note and its coupon row are committed before the device is asked; the commands go while no
    // transaction is open, so that the S@T service sees them.
    passos.push_back({QString(), QString(), QString(), [] { return QString(); }, true,
                      [this] {
                          Confirmar_Parte(QStringLiteral("A nota %1 e o seu registro S@T").arg(documento_));
                          emissorSAT_->Enviar_Comandos();
                          if (!emissorSAT_->Comandos_Recusados()) Rastro_CaixaDiario(4);
                      }});
    passos.back().Etapa = QStringLiteral("a comunicação com o equipamento S@T pela fila de comandos");
    TPassoProcessar concluir{QString(), QString(), QStringLiteral("Atenção"),
                             [this] { return emissorSAT_->Concluir(); }};
    concluir.Aplicacao = true;
    concluir.Etapa = QStringLiteral("a leitura do cupom S@T emitido");
    passos.push_back(std::move(concluir));
}
