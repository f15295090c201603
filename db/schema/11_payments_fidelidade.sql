-- Points programme: what each product is worth in a branch's programme.
create table estfdl (
  fdl_fg int not null,
  fdl_codigo int not null,
  fdl_pontos int not null default 0,
  primary key (fdl_fg, fdl_codigo)
) engine=InnoDB default charset=latin1;
