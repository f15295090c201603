#include "transfer_screen/PartesLancamento.h"

#include "documents/OperacoesNota.h"
#include "transfer_screen/RegrasPartes.h"

namespace {

const QString& textoBloqueado() {
    static const QString t = QStringLiteral("Cliente Bloqueado");
    return t;
}

}  // namespace

bool TPartesLancamento::CTRL_MensagemProcessei(const QString& chave, bool marcar) {
    if (processadas_.contains(chave)) return true;
    if (marcar) processadas_.append(chave);
    return false;
}

void TPartesLancamento::CTRL_MensagemProcesseiVendedor(const QString& chave) {
    processadas_.removeOne(chave);
}

void TPartesLancamento::Limpar() {
    processadas_.clear();
}

QString TPartesLancamento::Chave(const QString& prefixo, const QString& convenio, const QString& cliente) {
    return prefixo + convenio + QLatin1Char('.') + cliente;
}

TPartesLancamento::TAdmissao TPartesLancamento::Admitir(const TClienteNota& cliente,
                                                        const TContexto& contexto, const Liberacao& liberar) {
    TAdmissao r;
    r.Status = RegrasPartes::Admitir_Cliente(contexto.Operacao, cliente, contexto.Balcao,
                                             contexto.ModoRetorno, contexto.Automatico);
    if (r.Status.isEmpty()) {
        r.Admitido = true;
        return r;
    }
    // A blocked customer is not refused: a supervisor releases it, once per entry.
    if (!r.Status.startsWith(textoBloqueado())) return r;
    r.Status.clear();
    r.Admitido = Liberar_Bloqueado(cliente, liberar);
    return r;
}

bool TPartesLancamento::Liberar_Bloqueado(const TClienteNota& cliente, const Liberacao& liberar) {
    const QString chave = Chave(QStringLiteral("MOSTREICLIBLOQU"), cliente.Convenio, cliente.Codigo);
    if (CTRL_MensagemProcessei(chave, false)) return true;
    if (!liberar || !liberar(kSenhaClienteBloqueado, textoBloqueado())) return false;
    CTRL_MensagemProcessei(chave, true);
    return true;
}

std::vector<TPartesLancamento::TMensagemParte> TPartesLancamento::Mensagens_Cliente(
    const TClienteNota& cliente, bool modoSugestao) {
    std::vector<TMensagemParte> mensagens;
    if (modoSugestao) return mensagens;
    const struct {
        const char* prefixo;
        int opcao;
        const QString& texto;
    } partes[] = {{"MOSTREIMSGCLI", 4, cliente.MensagemConvenio},
                  {"MOSTREIMSGCNV", 3, cliente.MensagemCliente}};
    for (const auto& p : partes) {
        if (p.texto.trimmed().isEmpty()) continue;
        if (CTRL_MensagemProcessei(Chave(QLatin1String(p.prefixo), cliente.Convenio, cliente.Codigo), true))
            continue;
        mensagens.push_back({p.opcao, p.texto});
    }
    return mensagens;
}

QString TPartesLancamento::Validar_SenhaVendedor(bool pedirSenha, int codigo,
                                                 const Identificacao& identificar) {
    const QString marca = QStringLiteral("CHECKEISENHAVENDEDOR");
    if (!pedirSenha || CTRL_MensagemProcessei(marca, false)) return QString();
    if (!identificar || !identificar(codigo))
        return QStringLiteral("Informe a senha correta do vendedor para continuar");
    CTRL_MensagemProcessei(marca, true);
    return QString();
}

QString TPartesLancamento::Linha_Pontuacao(int operacao, int pontos) {
    if (operacao != OperacoesNota::SaidasFidelidade || pontos == 0) return QString();
    return QStringLiteral("Pontuação do Cliente: %1 Pontos.").arg(pontos);
}

QString TPartesLancamento::UF_Destinatario(const QString& ufCliente, const QString& ufFilial) {
    const QString uf = ufCliente.trimmed().toUpper();
    return uf == QLatin1String("EX") ? ufFilial.toUpper() : uf;
}
