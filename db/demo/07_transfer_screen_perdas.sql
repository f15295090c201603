-- Losses of the demo chain: the CFOP of losses inside the state and the chart-of-accounts link of
-- the losses operation (cash-diary operation 6) in the branches.
insert into scfcfo (cfo_cfop, cfo_tipo, cfo_descricao) values (5927, 14, 'PERDAS E VENCIMENTOS');

insert into scclig (lig_fg, lig_operacao, lig_grupo, lig_conta) values (1, 6, 3, 31), (2, 6, 3, 31), (3, 6, 3, 31);
