-- Demo complementary information and fiscal observations: the ICMS text that every goods transfer
-- of the chain carries (CFOP kinds 6 in the state, 8 to another state) and an observation on the
-- transfer items.

insert into parinfcomplnf (inf_codigo, inf_info_complementar, inf_tipo_info, inf_tipo_preenchimento,
  inf_situacao) values
  (1, 'Transferencia entre estabelecimentos do mesmo titular. Base de calculo do ICMS: R$ @@BASEICMS - Valor do ICMS: R$ @@VALORICMS', 0, 0, 1);

insert into parinfcomplnf1 (inf_fg, inf_codigo, inf_operacoes, inf_cfops) values
  (1, 1, '6,8', ''), (2, 1, '6,8', ''), (3, 1, '6,8', '');

insert into parobsfisnf1 (obs_fg, obs_codigo, obs_descricao, obs_operacoes, obs_cfops) values
  (1, 1, 'Mercadoria transferida para revenda em estabelecimento do mesmo titular.', '6,8', '5152,6152'),
  (2, 1, 'Mercadoria transferida para revenda em estabelecimento do mesmo titular.', '6,8', '5152,6152'),
  (3, 1, 'Mercadoria transferida para revenda em estabelecimento do mesmo titular.', '6,8', '5152,6152');
