#pragma once
// The decisions of the posting run that follow from the operation, the note type and the entry
// alone: the document family, the series of the note, the right message, the accounts, the kinds
// and movements of a transfer-side note, and which closing steps run. Plain rules; the run asks
// them.

#include <QList>
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>

#include "masterdata/RegistrosNota.h"

namespace RegrasProcessar {

// 0 purchase side (losses), 1 sale side, 2 transfer side.
enum Familia : int { Compra = 0, Venda = 1, Transferencia = 2 };
int Get_FamiliaDocumento(int operacao);

// The series of the note: "--"; "01" for the purchase side without the series switch (host
// parameter 198); the series box's choice when it has one other than "Padrão" (`escolhida`, ""
// when none); then the homologations force theirs (9 "1", 11 "800", 12 "--").
QString Serie_Nota(int operacao, bool serieNaChave, const QString& escolhida);

// The right of the user to post the operation: the rights flag indexed by the operation. The
// customer-return print modes never check it; a transfer in the request mode neither.
bool Sem_Direito(int operacao, const bool* flags, bool modoRetornoCliente, bool modoSolicitacao);
// "O seu usuário não tem acesso para processar <operation>.\rTabulação N desmarcada em A - B.":
// tab 3 when flag 2 is off, else the operation plus one.
QString Mensagem_SemDireito(int operacao, const bool* flags, const QString& texto1, const QString& texto2);

// The chart-of-accounts operation of a screen operation; none for the others.
std::optional<int> OperacaoPlanoContas(int operacao);

// The transfer kind by operation and note type (0 "M1", 1 "D1", 2 "NF-e"); none when the table
// has no entry (the cleared header's kind stays).
std::optional<TipoOperacaoTransf> Tipo_Transferencia(int operacao, int tipoNota);

// Stock operation (OperacaoEstoque) of a line; none where the operation moves no stock (the
// homologations).
std::optional<std::uint8_t> Operacao_Estoque(int operacao);
// Movement type of the controlled-drug register; none for the operations without one.
std::optional<std::uint8_t> Movimento_Psico(int operacao);

// "Confirma o processamento?" is asked outside the agreement and customer-return print modes,
// for every operation but the transfer and the three homologations.
bool Pergunta_Confirmacao(int operacao, bool modoConvenio, bool modoRetornoCliente);
// The cash diary takes the note of every operation but the sale side.
bool Lanca_CaixaDiario(int operacao);
// Operations 0 to 6, 9 and 12 print after the run.
bool Imprime(int operacao);
// After the final step: the mirror of the destination's entry is offered for an automatic transfer
// (operation 0) committed whole (`completo`) outside the customer-return print modes whose entry
// was posted.
bool Pergunta_Espelho(int operacao, bool automatica, bool modoRetorno, bool completo, int notaEntrada);

// "Processar - Finally - Transacao=1-Commit" / "=2-Rollback" / "=N-Outras".
QString Texto_Finally(int acao);

// Return CFOPs of the items, in list order (`devolucao` tells one apart): a mix with other CFOPs is
// refused; `todasDevolucao` is set when every item carries one. A failure to tell a CFOP apart
// stops the run: `erro` shows it and the answer is "<.NO_MSG.>" (a mix or a losses note of return
// CFOPs would otherwise go through unchecked).
QString Validar_CFOPDevolucao(const QList<int>& cfops, const std::function<bool(int)>& devolucao,
                              bool& todasDevolucao,
                              const std::function<void(const std::exception&)>& erro = nullptr);
// The distinct non-zero CFOPs of the items, in the order they first appear.
QList<int> Process_CFOPs_ByFitaDetalhe(const QList<int>& cfops);
// A losses note with return CFOPs is refused.
QString Recusa_PerdasDevolucao(int operacao, bool todasDevolucao);
// The program code the usage counter is kept under: the homologation tests apart.
QString Programa_Estatistica(int operacao);

}  // namespace RegrasProcessar
