#include "payments/ParceirosRetorno.h"

#include "customers/uClass_Convenio.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/DiarioParceiros.h"
#include "payments/uClass_Consignet.h"

namespace ParceirosRetorno {

namespace {

// The screen's caller code of the loyalty library.
constexpr std::uint8_t kChamadorTela = 7;
constexpr int kTamanhoInfoConsignet = 255;
// The partners' operation in their journal rows.
constexpr int kOperacaoEstorno = 1;
// The loyalty programme's status of a reversal it confirmed.
constexpr std::uint8_t kMarkaEstornada = 1;

class TEstornoMarka : public TObjetoParceiro {
public:
    TEstornoMarka(TReg_VDAFDL linha, TReg_ChaveNotaVenda venda)
        : linha_(std::move(linha)), venda_(std::move(venda)) {}
    const TReg_VDAFDL& Linha() const { return linha_; }
    const TReg_ChaveNotaVenda& Venda() const { return venda_; }

private:
    TReg_VDAFDL linha_;
    TReg_ChaveNotaVenda venda_;
};

class TConsignetRetorno : public TObjetoParceiro {
public:
    TClass_Consignet objeto{1};
    // The sale whose cancellation stands in the partners' journal until its return is committed.
    std::optional<TReg_ChaveNotaVenda> cancelada;
};

TConsignetRetorno& consignet(std::unique_ptr<TObjetoParceiro>& objeto) {
    if (!objeto) objeto = std::make_unique<TConsignetRetorno>();
    return static_cast<TConsignetRetorno&>(*objeto);
}

// The item record of one returned item: its value takes the credited share, the redeemed share
// goes apart (model 0 only).
QString enviarItem(TClass_Fide_Marka& marka, const TRetornoParceiros& r, const TReg_VDAFDL& venda,
                   const TItemRetornoParceiro& item) {
    TReg_AddItem registro;
    Init_Reg_AddItem(registro);
    Currency credito, resgate;
    const bool modelo0 = marka.Get_Modelo() == 0;
    if (modelo0) {
        QString status;
        marka.Get_Pontos_Produto_Estorno(Chave_Venda(r), item.SeqVenda, status, credito, resgate,
                                         item.Quantidade, venda.IdVenda);
    }
    Set_TextoParceiro(registro.Textos[0], venda.IdVenda + item.Codigo.rightJustified(6, u'0').left(6));
    Set_TextoParceiro(registro.Textos[1], item.Descricao);
    Set_TextoParceiro(registro.Textos[2], item.Codigo);
    Set_TextoParceiro(registro.Textos[11], QString::number(item.Quantidade));
    const Currency valor = item.ValorUnitario * item.Quantidade - item.Desconto + credito;
    Set_TextoParceiro(registro.Textos[12], valor.toString(2));
    if (modelo0) Set_TextoParceiro(registro.Textos[13], resgate.toString(2));
    QString resposta;
    marka.AddItem(registro, resposta);
    return resposta;
}

// The programme's answer to the reversal: the log row's programme status, or the status that
// stops the return.
QString responderEstorno(TClass_Fide_Marka& marka, std::uint8_t& statusMarka) {
    TReg_EstornaVenda resposta{};
    QString status;
    marka.EstornaVenda(resposta, status);
    if (status.isEmpty()) {
        statusMarka = 1;
        return QString();
    }
    if (status == Marka::kRetornarAplicacao) {
        if (Pergunta(
                QStringLiteral("Não foi possível cancelar a transação na Marka Fidelidade. Deseja continuar "
                               "mesmo assim?"),
                QStringLiteral("Marka Fidelidade"), false) != 'S')
            return Status::kNoMsg;
        statusMarka = 2;
        return QString();
    }
    return status == Marka::kProsseguir ? QString() : status;
}

// The reversal sent to the programme: header, returned items and, for a sale the programme
// confirmed, the reversal itself, journalled at once when the programme confirms it.
QString enviarEstorno(TClass_Fide_Marka& marka, const TRetornoParceiros& r, const TReg_VDAFDL& venda,
                      std::uint8_t& statusMarka) {
    QString status;
    TReg_NovaCapa capa;
    Init_Reg_NovaCapa(capa);
    Set_TextoParceiro(capa.Textos[0], QStringLiteral("estorno"));
    Set_TextoParceiro(capa.Textos[1], venda.IdVenda);
    marka.NovaCapa(capa, status);
    if (!status.isEmpty()) return status;
    for (const TItemRetornoParceiro& item : r.Itens) {
        status = enviarItem(marka, r, venda, item);
        if (!status.isEmpty()) return status;
    }
    if (venda.StatusMarka != 1) return QString();
    status = responderEstorno(marka, statusMarka);
    if (status.isEmpty() && statusMarka == kMarkaEstornada)
        DiarioParceiros::Registrar(DiarioParceiros::kMarka, Chave_Venda(r), kOperacaoEstorno, statusMarka);
    return status;
}

}  // namespace

TReg_ChaveNotaVenda Chave_Venda(const TRetornoParceiros& r) {
    return {r.FilialVenda, static_cast<TOperacaoVenda>(r.OperacaoVenda), r.NotaVenda, r.SerieVenda};
}

TReg_ChaveNotaVenda Chave_Retorno(const TRetornoParceiros& r) {
    return {r.FilialRetorno, static_cast<TOperacaoVenda>(r.OperacaoRetorno), r.NotaRetorno, r.SerieRetorno};
}

QString Marka_EstornarVenda(const TRetornoParceiros& r, std::unique_ptr<TObjetoParceiro>& estorno) {
    TClass_Fide_Marka marka(1, kChamadorTela);
    if (!marka.isCriado()) return QString();
    QString status;
    marka.Consulta_VDAFDL(Chave_Venda(r), status);
    if (status == Status::kEof) return QString();
    if (!status.isEmpty()) return QStringLiteral("Erro carregando registro vdafdl: ") + status;
    TReg_VDAFDL venda;
    marka.Get_Reg_VDAFDL(venda);
    std::uint8_t statusMarka = 0;
    // A reversal the programme confirmed for a posting that was then rolled back is not sent again.
    const TReg_ChaveNotaVenda chaveVenda = Chave_Venda(r);
    const std::optional<int> feito =
        DiarioParceiros::Consultar(DiarioParceiros::kMarka, chaveVenda, kOperacaoEstorno);
    if (feito) {
        statusMarka = static_cast<std::uint8_t>(*feito);
    } else {
        status = enviarEstorno(marka, r, venda, statusMarka);
        if (!status.isEmpty()) return status;
    }
    TReg_VDAFDL linha;
    linha.IdVenda = venda.IdVenda;
    linha.Operacao = 1;
    linha.Cartao = venda.Cartao;
    linha.Chave = Chave_Retorno(r);
    linha.Data = r.Data;
    linha.Hora = r.Hora;
    linha.StatusSistema = 0;
    linha.StatusMarka = statusMarka;
    linha.Terminal = marka.isNSUFree();
    marka.Gravar_VDAFDL(linha, status);
    if (!status.isEmpty()) return status;
    estorno = std::make_unique<TEstornoMarka>(linha, chaveVenda);
    return QString();
}

const TReg_VDAFDL* Linha_Estorno(const TObjetoParceiro& estorno) {
    const auto* e = dynamic_cast<const TEstornoMarka*>(&estorno);
    return e ? &e->Linha() : nullptr;
}

QString Marka_ConfirmarEstorno(const TObjetoParceiro& estorno) {
    const TReg_VDAFDL* linha = Linha_Estorno(estorno);
    if (!linha) return QString();
    TClass_Fide_Marka marka(1, kChamadorTela);
    QString status;
    marka.Atualizar_VDAFDL_StatusSistema(*linha, 1, status);
    const auto* e = static_cast<const TEstornoMarka*>(&estorno);
    DiarioParceiros::Remover(DiarioParceiros::kMarka, e->Venda(), kOperacaoEstorno);
    return status;
}

// The sale is read before the library is loaded: a terminal without the service is not told that
// its library is missing on every return of a sale that never used it.
bool Consignet_InfoVenda(std::unique_ptr<TObjetoParceiro>&, const TRetornoParceiros& venda, QString& info) {
    return TClass_Consignet::Consulta_InfoVenda(1, Chave_Venda(venda), kTamanhoInfoConsignet, info);
}

QString Consignet_CancelarVenda(std::unique_ptr<TObjetoParceiro>& objeto, const TRetornoParceiros& venda,
                                const QString& convenio) {
    QString info;
    if (!Consignet_InfoVenda(objeto, venda, info)) return QString();
    TConsignetRetorno& servico = consignet(objeto);
    const TReg_ChaveNotaVenda chave = Chave_Venda(venda);
    // Cancelled by a run whose return was not committed (on this screen or an earlier one): sending
    // it again would be refused, and the return could never post.
    if (DiarioParceiros::Consultar(DiarioParceiros::kConsignet, chave, kOperacaoEstorno)) {
        servico.cancelada = chave;
        return QString();
    }
    TClass_Convenio leitura(3);
    QString status;
    leitura.Consultar(convenio, false, false, status);
    TReg_RequisicaoConsignet requisicao{};
    Set_TextoParceiro(requisicao.Textos[9], leitura.Get_Registro().emp_cod_integracao);
    Set_TextoParceiro(requisicao.InfoVenda, info);
    TReg_RetornoConsignet retorno{};
    status = Status::kErroDefault;
    servico.objeto.ExecutarOperacao(Consignet::kCancelamento, requisicao, retorno, status);
    if (status.isEmpty()) {
        DiarioParceiros::Registrar(DiarioParceiros::kConsignet, chave, kOperacaoEstorno, 0);
        servico.cancelada = chave;
    }
    return status;
}

void Consignet_ConfirmarCancelamento(std::unique_ptr<TObjetoParceiro>& objeto) {
    auto* servico = dynamic_cast<TConsignetRetorno*>(objeto.get());
    if (!servico || !servico->cancelada) return;
    DiarioParceiros::Remover(DiarioParceiros::kConsignet, *servico->cancelada, kOperacaoEstorno);
    servico->cancelada.reset();
}

}  // namespace ParceirosRetorno
